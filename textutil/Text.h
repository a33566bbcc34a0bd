#pragma once

#include <cstddef>
#include <string>

// Every text of the system is a string of code page 437 bytes of at most 255
// characters; anything that would make it longer keeps its first 255.
inline constexpr std::size_t kMaxText = 255;

inline std::string LimitText(std::string text, std::size_t limit = kMaxText) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A text from a file or a name, fit to be shown: every control character
// (codes 0 to 31 and 127) written as "\xHH", so that none reaches the
// terminal raw. Idempotent: a backslash is left as it is.
inline std::string EscapeControlCharacters(const std::string& text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kHex[code >> 4];
    shown += kHex[code & 15];
  }
  return shown;
}
