#include "fileio/ReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr char kTemporaryMark[] = ".exam-tmp-";
constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX

bool IsTemporaryName(const std::string& name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  return name.size() > 1 && name[0] == '.' && mark != std::string::npos &&
         mark + std::strlen(kTemporaryMark) + kRandomPart == name.size();
}

bool SyncCurrentDirectory() {
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = fsync(dir) == 0;
  close(dir);
  return synced;
}

bool MoveIntoPlace(const std::string& from, const std::string& to, ReplacementFile::Existing existing) {
  if (existing == ReplacementFile::Existing::Replace) return rename(from.c_str(), to.c_str()) == 0;
  return RenameWithoutReplacing(from, to);
}

}  // namespace

ReplacementFile::ReplacementFile(std::string name) : name_(std::move(name)) {
  std::string pattern = "." + name_ + kTemporaryMark + std::string(kRandomPart, 'X');
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return;
  temporaryName_ = pattern;
  // mkstemp makes 0600; a finished file gets the usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Write(const char* bytes, std::size_t count) {
  if (failed_ || fd_ < 0) return false;
  if (count >= sizeof buffer_) return Flush() && WriteAll(bytes, count);
  while (count > 0) {
    if (used_ == sizeof buffer_ && !Flush()) return false;
    const std::size_t room = sizeof buffer_ - used_;
    const std::size_t part = count < room ? count : room;
    std::memcpy(buffer_ + used_, bytes, part);
    used_ += part;
    bytes += part;
    count -= part;
  }
  return true;
}

char* ReplacementFile::Room(std::size_t count) {
  if (failed_ || fd_ < 0 || count > sizeof buffer_) return nullptr;
  if (sizeof buffer_ - used_ < count && !Flush()) return nullptr;
  return buffer_ + used_;
}

bool ReplacementFile::Flush() {
  if (!WriteAll(buffer_, used_)) return false;
  used_ = 0;
  return true;
}

bool ReplacementFile::WriteAll(const char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written = write(fd_, bytes + done, count - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

ReplacementFile::Outcome ReplacementFile::Commit(Existing existing) {
  if (fd_ < 0 || failed_ || !Flush() || fsync(fd_) != 0) {
    Discard();
    return Outcome::Failed;
  }
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) {
    Discard();
    return Outcome::Failed;
  }
  if (!MoveIntoPlace(temporaryName_, name_, existing)) {
    const bool taken = errno == EEXIST;
    Discard();
    return taken ? Outcome::KeptExisting : Outcome::Failed;
  }
  temporaryName_.clear();
  return SyncCurrentDirectory() ? Outcome::Committed : Outcome::Failed;
}

PendingReplacement ReplacementFile::Complete() {
  if (fd_ < 0 || failed_ || !Flush()) {
    Discard();
    return {};
  }
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) {
    Discard();
    return {};
  }
  return {std::exchange(temporaryName_, std::string()), name_};
}

void ReplacementFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporaryName_.empty()) unlink(temporaryName_.c_str());
  temporaryName_.clear();
}

PendingReplacement::PendingReplacement(std::string temporaryName, std::string name)
    : temporaryName_(std::move(temporaryName)), name_(std::move(name)) {}

PendingReplacement::~PendingReplacement() { Discard(); }

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : temporaryName_(std::exchange(other.temporaryName_, std::string())), name_(std::move(other.name_)) {}

PendingReplacement& PendingReplacement::operator=(PendingReplacement&& other) noexcept {
  if (this != &other) {
    Discard();
    temporaryName_ = std::exchange(other.temporaryName_, std::string());
    name_ = std::move(other.name_);
  }
  return *this;
}

ReplacementFile::Outcome PendingReplacement::Place(ReplacementFile::Existing existing) {
  if (!valid()) return ReplacementFile::Outcome::Failed;
  if (!MoveIntoPlace(temporaryName_, name_, existing)) {
    const bool taken = errno == EEXIST;
    Discard();
    return taken ? ReplacementFile::Outcome::KeptExisting : ReplacementFile::Outcome::Failed;
  }
  temporaryName_.clear();
  return ReplacementFile::Outcome::Committed;
}

void PendingReplacement::Discard() {
  if (!temporaryName_.empty()) unlink(temporaryName_.c_str());
  temporaryName_.clear();
}

bool SyncFileSystemOf(const std::string& directory) {
  const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const int result = syncfs(dir);
  const int error = errno;
  close(dir);
  errno = error;
  return result == 0;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Where the file system has no RENAME_NOREPLACE, link() also refuses an existing name.
  if (errno != EINVAL || link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

void RemoveLeftoverTemporaryFiles() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    if (IsTemporaryName(entry->d_name) && lstat(entry->d_name, &info) == 0 && S_ISREG(info.st_mode))
      unlink(entry->d_name);
  }
  closedir(dir);
}
