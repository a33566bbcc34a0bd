#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textutil/Text.h"

// Files that authors write (question files) arrive in UTF-8 or in code page
// 437. A file that is valid UTF-8 and holds a non-ASCII character is read as
// UTF-8: each character becomes its code page 437 form, or
// kUnmappedCharacter where the code page has none, and a byte-order mark at
// the start of a line is dropped. Any other file is code page 437 already.

// The square that stands for a character code page 437 lacks.
inline constexpr char kUnmappedCharacter = static_cast<char>(0xFE);

// A text's characters take at most this many bytes in UTF-8. A reader that
// cuts a line here may cut its last character short: that character is
// dropped, as it lies past the text's limit anyway.
inline constexpr std::size_t kMaxAuthorLineBytes = 4 * kMaxText;

enum class AuthorEncoding { Cp437, Utf8 };

// Told a file's lines one by one, without their line ends: its encoding.
class AuthorEncodingScan {
 public:
  void AddLine(std::string_view line);
  AuthorEncoding Result() const { return valid_ && nonAscii_ ? AuthorEncoding::Utf8 : AuthorEncoding::Cp437; }

 private:
  bool valid_ = true;
  bool nonAscii_ = false;
};

// One line of a file in `encoding`, as code page 437 text.
std::string AuthorLineToCp437(std::string_view line, AuthorEncoding encoding);

// The start of a line in `encoding` that holds its first `count` characters
// as AuthorLineToCp437 counts them (a byte-order mark counts none).
std::string_view FirstCharacters(std::string_view line, AuthorEncoding encoding, std::size_t count);

// The characters of a UTF-8 line that AuthorLineToCp437 replaces by
// kUnmappedCharacter, in order.
std::vector<char32_t> CharactersWithoutCp437(std::string_view line);
