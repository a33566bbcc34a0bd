#include "questions/TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fileio/OpenRegular.h"
#include "fileio/Syscalls.h"
#include "fileio/TextLineReader.h"
#include "textutil/Text.h"

std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path,
                                                          const std::function<bool(const std::string&)>& wantsMore) {
  const UniqueFd fd = OpenRegularFile(path, O_RDONLY);
  struct stat info {};
  if (!fd.valid() || Syscalls().Fstat(fd.get(), &info) != 0 || info.st_size > kMaxQuestionFileSize) return std::nullopt;
  TextLineReader reader(fd.get(), kMaxText);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    lines.emplace_back(reader.ReadLine());
    if (!wantsMore(lines.back())) break;
  }
  if (reader.Failed()) return std::nullopt;
  return lines;
}
