#pragma once

#include <string>
#include <string_view>

#include "textutil/TextHelpers.h"

// Question-file line kinds are told by their upper-cased first characters.
inline bool HasPrefix(const std::string& line, std::string_view prefix) {
  return line.size() >= prefix.size() && UpperCaseText(std::string_view(line).substr(0, prefix.size())) == prefix;
}
