#include "questions/TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "fileio/OpenRegular.h"
#include "fileio/Syscalls.h"
#include "fileio/TextLineReader.h"
#include "textutil/AuthorText.h"
#include "textutil/Text.h"

namespace {

static_assert(kMaxAuthorLineBytes <= TextLineReader::kLongestLine);

// Hands each line as it stands in the file (UTF-8 or code page 437) to
// `take` until it returns false; false when the file can't be read.
bool ForEachLineOfFile(const std::string& path, const std::function<bool(std::string_view)>& take) {
  const UniqueFd fd = OpenRegularFile(path, O_RDONLY);
  struct stat info {};
  if (!fd.valid() || Syscalls().Fstat(fd.get(), &info) != 0 || info.st_size > kMaxQuestionFileSize) return false;
  TextLineReader reader(fd.get(), kMaxAuthorLineBytes);
  while (!reader.AtEnd()) {
    if (!take(reader.ReadLine())) break;
  }
  return !reader.Failed();
}

}  // namespace

std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& path,
                                                          const std::function<bool(const std::string&)>& wantsMore) {
  std::vector<std::string> lines;
  // A line's limit counts code page 437 characters, after the mapping.
  const bool read = ForEachLineOfFile(path, [&](std::string_view line) {
    lines.push_back(LimitText(AuthorLineToCp437(line)));
    return wantsMore(lines.back());
  });
  if (!read) return std::nullopt;
  return lines;
}

std::optional<std::vector<UnmappedCharacter>> UnmappedCharactersOfFile(const std::string& path) {
  std::vector<UnmappedCharacter> unmapped;
  int number = 0;
  const bool read = ForEachLineOfFile(path, [&](std::string_view line) {
    ++number;
    for (const char32_t c : CharactersWithoutCp437(line)) unmapped.push_back({number, c});
    return true;
  });
  if (!read) return std::nullopt;
  return unmapped;
}
