#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Small texts that every format of the report writes.

// The bytes as they are, NULs too.
inline void Print(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// "1 answer", "2 answers".
inline std::string Counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
