#include "shell/SettingsRecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileio/DirectorySync.h"
#include "shell/ElfSection.h"

namespace {

using Result = RecordWriteOutcome::Result;

struct ExecutableImage {
  std::string Bytes;
  std::size_t RecordOffset = 0;
  struct stat Info {};
};

bool ReadAll(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

std::optional<ExecutableImage> ReadImage(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ExecutableImage image;
  const bool read = fstat(fd, &image.Info) == 0 && S_ISREG(image.Info.st_mode) && ReadAll(fd, image.Bytes);
  close(fd);
  if (!read) return std::nullopt;
  const auto section = FindElfSection(image.Bytes, kSettingsSectionName);
  if (!section || section->Size < sizeof(SettingsRecord)) return std::nullopt;
  image.RecordOffset = section->Offset;
  return image;
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

RecordWriteOutcome FailedWith(int error) { return {Result::Failed, error != 0 ? error : EIO}; }

// Writes the patched image to the temporary file and moves it over `path`.
RecordWriteOutcome ReplaceWith(const ExecutableImage& image, int temporary, const std::string& temporaryName,
                               const std::string& path) {
  // The original's owner where we may keep it (best effort), then its mode: a change of owner clears set-id bits.
  (void)!fchown(temporary, image.Info.st_uid, image.Info.st_gid);
  if (!WriteAll(temporary, image.Bytes) || fchmod(temporary, image.Info.st_mode & 07777) != 0 ||
      fsync(temporary) != 0) {
    const int error = errno;
    close(temporary);
    unlink(temporaryName.c_str());
    return FailedWith(error);
  }
  if (close(temporary) != 0 || rename(temporaryName.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporaryName.c_str());
    return FailedWith(error);
  }
  if (!SyncDirectoryOf(path)) return FailedWith(errno);
  return {Result::Written, 0};
}

}  // namespace

RecordWriteOutcome WriteSettingsRecordFile(const std::string& path, const SettingsRecord& record) {
  auto image = ReadImage(path);
  // A write-protected file stays as it is, as it would if it were patched in place.
  if (!image || access(path.c_str(), W_OK) != 0) return {Result::Unreachable, errno};
  std::memcpy(image->Bytes.data() + image->RecordOffset, &record, sizeof record);

  // Named as every temporary of the exam, so that a leftover from a crash is cleared at start-up.
  std::string temporaryName = DirectoryOf(path) + "/." + BaseNameOf(path) + ".exam-tmp-XXXXXX";
  const int temporary = mkostemp(temporaryName.data(), O_CLOEXEC);
  if (temporary < 0) return {Result::Unreachable, errno};

  const RecordWriteOutcome outcome = ReplaceWith(*image, temporary, temporaryName, path);
  if (outcome.Outcome != Result::Written) return outcome;
  const auto written = ReadSettingsRecordFile(path);
  if (!written) return FailedWith(errno);
  if (std::memcmp(&*written, &record, sizeof record) != 0) return FailedWith(EIO);
  return outcome;
}

std::optional<SettingsRecord> ReadSettingsRecordFile(const std::string& path) {
  const auto image = ReadImage(path);
  if (!image) return std::nullopt;
  SettingsRecord record;
  std::memcpy(&record, image->Bytes.data() + image->RecordOffset, sizeof record);
  return record;
}
