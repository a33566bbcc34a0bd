#include "questions/TextFileLines.h"

#include <cstdio>
#include <memory>

#include "textutil/AuthorText.h"
#include "textutil/Text.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // A line's limit counts code page 437 characters, after the mapping.
  for (const std::string_view line : TextLinesOf(bytes)) lines.push_back(LimitText(AuthorLineToCp437(line)));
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
  return SplitTextLines(*bytes);
}
