#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textutil/Text.h"

// Files that authors write (question files) arrive in UTF-8 or in code page
// 437. A line that is valid UTF-8 and holds a non-ASCII character is read as
// UTF-8: each character becomes its code page 437 form, or
// kUnmappedCharacter where the code page has none, and a leading byte-order
// mark is dropped. Any other line is code page 437 already.

// The square that stands for a character code page 437 lacks.
inline constexpr char kUnmappedCharacter = static_cast<char>(0xFE);

// A text's characters take at most this many bytes in UTF-8. A reader that
// cuts a line here may cut its last character short: that character is
// dropped, as it lies past the text's limit anyway.
inline constexpr std::size_t kMaxAuthorLineBytes = 4 * kMaxText;

// One line, without its line end, as code page 437 text.
std::string AuthorLineToCp437(std::string_view line);

// The characters of the line that AuthorLineToCp437 replaces by
// kUnmappedCharacter, in order.
std::vector<char32_t> CharactersWithoutCp437(std::string_view line);
