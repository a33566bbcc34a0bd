#pragma once

#include <cstddef>

// The groups of a data line: three bytes as four characters of 6 bits each.

// Writer: 0 becomes the backquote, never a space.
constexpr char EncodedChar(unsigned value) { return value == 0 ? '`' : static_cast<char>(32 + value); }

// The characters of `count` bytes (a short last group padded with 0); returns
// how many were written, four per group.
std::size_t EncodeGroups(const unsigned char* bytes, std::size_t count, char* out);

// `groups` groups of four characters into 3 bytes each; false, with `out`
// partly written, when a character lies outside 32..96.
bool DecodeGroups(const char* in, std::size_t groups, unsigned char* out);
