#pragma once

#include <string>
#include <string_view>
#include <vector>

// Files that authors write (question files) arrive in UTF-8 or in code page
// 437. A file that is valid UTF-8 and holds a non-ASCII character is read as
// UTF-8: each character becomes its code page 437 form, or
// kUnmappedCharacter where the code page has none, and a leading byte-order
// mark is dropped. Any other file is code page 437 already. A Ctrl-Z ends
// the text in both.

// The square that stands for a character code page 437 lacks.
inline constexpr char kUnmappedCharacter = static_cast<char>(0xFE);

// The file's text, up to a Ctrl-Z, as code page 437.
std::string AuthorTextToCp437(std::string_view bytes);

struct UnmappedCharacter {
  int Line = 0;  // 1-based, counting CR LF, LF and a lone CR as line ends
  char32_t Character = 0;
};
// The characters that AuthorTextToCp437 replaces by kUnmappedCharacter, in
// order; none for a code page 437 file.
std::vector<UnmappedCharacter> CharactersWithoutCp437(std::string_view bytes);
