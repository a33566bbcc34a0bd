#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// On failure Value holds the 1-based position of the first character that
// does not fit the syntax.
struct IntegerParse {
  bool Ok = false;
  std::int16_t Value = 0;
};
struct RealParse {
  bool Ok = false;
  double Value = 0;
};

IntegerParse TextToInteger(std::string_view text);
RealParse TextToReal(std::string_view text);
std::string RealToFixedText(double value, int width, int decimals);
std::string PictureFormat(std::string_view picture, double value);
std::string TrimText(std::string_view text);
