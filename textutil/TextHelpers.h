#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct WrappedLine {
  std::string Line;
  std::string Rest;
};

WrappedLine WrapToMargin(std::string_view text, int margin, bool fill);
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsCapitalLetter(char c) { return c >= 'A' && c <= 'Z'; }
unsigned char UpperCaseChar(unsigned char c);
std::string UpperCaseText(std::string_view text);
std::string RemoveBlanks(std::string_view text);
