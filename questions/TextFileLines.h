#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textutil/Text.h"

// DOS text as the exam reads it: CR LF, LF or a lone CR ends a line, Ctrl-Z
// ends the text, and a line longer than a text keeps its first 255
// characters (`limit`; exam-admin check asks for whole lines). No final empty
// line after the last line end.
std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t limit = kMaxText);

// Every line of the file, or nothing when it can't be opened or read to its end.
std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path, std::size_t limit = kMaxText);
