#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A question file larger than this is refused as if it could not be opened.
inline constexpr long kMaxQuestionFileSize = 1L << 20;

// The lines of a regular file as the exam reads text (CR LF, LF or a lone CR
// ends a line, Ctrl-Z ends the text, a line keeps its first 255 characters),
// read only until `wantsMore` says that no line after the one just taken is
// needed. Nothing when the file is not a regular file (a link, a device, a
// FIFO), is larger than kMaxQuestionFileSize, or can't be read.
std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path,
                                                          const std::function<bool(const std::string&)>& wantsMore);

// A line of a text file and its length before it was cut.
struct TextFileLine {
  std::string Text;
  std::size_t Length = 0;
};

// Every line of the file, read as above, with the length it had.
std::optional<std::vector<TextFileLine>> ReadWholeTextFileLines(const std::string& path);
