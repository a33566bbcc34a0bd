#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOS text as the exam reads it: CR LF, LF or a lone CR ends a line, Ctrl-Z
// ends the text, and a line longer than a text keeps its first 255
// characters. No final empty line after the last line end.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The file's bytes, or nothing when it can't be opened or read to its end.
std::optional<std::string> ReadTextFileBytes(const std::string& path);

// Every line of the file as code page 437 text (see AuthorTextToCp437), or
// nothing when it can't be opened or read to its end.
std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path);
