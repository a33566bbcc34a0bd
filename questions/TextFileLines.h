#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A question file larger than this is refused as if it could not be opened.
inline constexpr long kMaxQuestionFileSize = 1L << 20;

// The lines of a regular file as the exam reads text (CR LF, LF or a lone CR
// ends a line, Ctrl-Z ends the text), each as code page 437 text (see
// AuthorLineToCp437) that keeps its first 255 characters, read only until
// `wantsMore` says that no line after the one just taken is needed. Nothing
// when the file is not a regular file (a link, a device, a FIFO), is larger
// than kMaxQuestionFileSize, or can't be read.
std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path,
                                                          const std::function<bool(const std::string&)>& wantsMore);

struct UnmappedCharacter {
  int Line = 0;  // 1-based
  char32_t Character = 0;
};
// Each character of the file's lines that AuthorLineToCp437 replaces by
// kUnmappedCharacter, in order; nothing when ReadTextFileLines could not read it.
std::optional<std::vector<UnmappedCharacter>> UnmappedCharactersOfFile(const std::string& path);
