#include "questions/TextFileLines.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "textutil/AuthorText.h"
#include "textutil/Text.h"

namespace {

constexpr char kEndOfText = 26;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(kEndOfText));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    lines.push_back(LimitText(std::string(bytes.substr(start, end - start))));
    start = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

std::optional<std::string> ReadTextFileBytes(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, count);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path) {
  const std::optional<std::string> bytes = ReadTextFileBytes(path);
  if (!bytes) return std::nullopt;
  // The line limit counts code page 437 characters, after the mapping.
  return SplitTextLines(AuthorTextToCp437(*bytes));
}
