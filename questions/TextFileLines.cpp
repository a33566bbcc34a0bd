#include "questions/TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fileio/OpenRegular.h"
#include "fileio/Syscalls.h"
#include "fileio/TextLineReader.h"
#include "textutil/Text.h"

namespace {

// Hands each line and its whole length to `take` until it returns false.
// False when the file is refused or can't be read.
bool ForEachLineOfFile(const std::string& path, const std::function<bool(std::string_view, std::size_t)>& take) {
  const UniqueFd fd = OpenRegularFile(path, O_RDONLY);
  struct stat info {};
  if (!fd.valid() || Syscalls().Fstat(fd.get(), &info) != 0 || info.st_size > kMaxQuestionFileSize) return false;
  TextLineReader reader(fd.get(), kMaxText);
  while (!reader.AtEnd()) {
    const std::string_view line = reader.ReadLine();
    if (!take(line, reader.LastLength())) break;
  }
  return !reader.Failed();
}

}  // namespace

std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path,
                                                          const std::function<bool(const std::string&)>& wantsMore) {
  std::vector<std::string> lines;
  const bool read = ForEachLineOfFile(path, [&](std::string_view line, std::size_t) {
    lines.emplace_back(line);
    return wantsMore(lines.back());
  });
  if (!read) return std::nullopt;
  return lines;
}

std::optional<std::vector<TextFileLine>> ReadWholeTextFileLines(const std::string& path) {
  std::vector<TextFileLine> lines;
  const bool read = ForEachLineOfFile(path, [&](std::string_view line, std::size_t length) {
    lines.push_back({std::string(line), length});
    return true;
  });
  if (!read) return std::nullopt;
  return lines;
}
