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
