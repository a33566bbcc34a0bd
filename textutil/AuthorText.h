#pragma once

#include <string>
#include <string_view>
#include <vector>

// Files that authors write (question files) arrive in UTF-8 or in code page
// 437. A line that is valid UTF-8 and holds a non-ASCII character is read as
// UTF-8: each character becomes its code page 437 form, or
// kUnmappedCharacter where the code page has none, and a leading byte-order
// mark is dropped. Any other line is code page 437 already.

// The square that stands for a character code page 437 lacks.
inline constexpr char kUnmappedCharacter = static_cast<char>(0xFE);

// One line, without its line end, as code page 437 text.
std::string AuthorLineToCp437(std::string_view line);

// The lines of a text as the exam reads text: CR LF, LF or a lone CR ends a
// line and Ctrl-Z ends the text; no final empty line after the last line end.
std::vector<std::string_view> TextLinesOf(std::string_view text);

struct UnmappedCharacter {
  int Line = 0;  // 1-based, as TextLinesOf counts
  char32_t Character = 0;
};
// The characters of the text's lines that AuthorLineToCp437 replaces by
// kUnmappedCharacter, in order.
std::vector<UnmappedCharacter> CharactersWithoutCp437(std::string_view text);
