#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOS text as the exam reads it (see TextLinesOf), each line as code page
// 437 text (see AuthorLineToCp437); a line longer than a text keeps its
// first 255 characters.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The file's bytes, or nothing when it can't be opened or read to its end.
std::optional<std::string> ReadTextFileBytes(const std::string& path);

// Every line of the file as SplitTextLines gives it, or nothing when it
// can't be opened or read to its end.
std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path);
