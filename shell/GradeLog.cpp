#include "shell/GradeLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "exam/Dialogs.h"
#include "fileio/DirectorySync.h"
#include "exam/FatalStop.h"
#include "shell/TimeTexts.h"
#include "textutil/Clock.h"
#include "textutil/Text.h"

namespace {

constexpr char kDiskFullMessage[] = "Not enough disk space to continue. Tell proctor.";

int RetryOnInterrupt(int (*call)(int), int fd) {
  int result;
  do result = call(fd);
  while (result < 0 && errno == EINTR);
  return result;
}

// The whole line in one write, so that it can never be split or mixed with another.
bool WriteWholeLine(int fd, const std::string& line) {
  ssize_t written;
  do written = write(fd, line.data(), line.size());
  while (written < 0 && errno == EINTR);
  if (written < 0) return false;
  if (static_cast<std::size_t>(written) != line.size()) {
    // Take the piece back so that the log never holds half a line.
    const off_t end = lseek(fd, 0, SEEK_END);
    if (end >= written) (void)!ftruncate(fd, end - written);
    errno = ENOSPC;
    return false;
  }
  // A file that cannot be synced at all (a device) has nothing more to keep.
  return RetryOnInterrupt(fdatasync, fd) == 0 || errno == EINVAL;
}

}  // namespace

GradeLog::~GradeLog() {
  if (fd_ >= 0) close(fd_);
}

void GradeLog::Open(const std::string& fileName) {
  fileName_ = fileName;
  const int probe = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  const bool exists = probe >= 0;
  if (exists) close(probe);
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL);
  fd_ = open(fileName.c_str(), flags, 0666);
  if (fd_ < 0) StopProgram(errno);
  if (!exists && !SyncDirectoryOf(fileName)) StopProgram(errno);
}

void GradeLog::LogLine(const std::string& text) {
  const std::string line = LimitText(TimeText(clock_.Now()) + ":" + text) + "\r\n";
  if (fd_ >= 0 && WriteWholeLine(fd_, line)) return;
  dialogs_.MessageBox(MessageKind::Error, kDiskFullMessage);
  Close();
}

void GradeLog::Close() {
  // Closing a log that is not open fails too (EBADF), and stops the program.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) StopProgram(errno);
}
