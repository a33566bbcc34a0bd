#include "admin/WatchSeat.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/DirectoryListing.h"
#include "fileio/DirectoryLock.h"
#include "fileio/OpenRegular.h"
#include "fileio/UniqueFd.h"
#include "fileio/Wildcard.h"

namespace {

bool IsPlainLog(const std::string& name) { return MatchesWildcard("*.GD$", name); }
bool IsEncodedLog(const std::string& name) { return MatchesWildcard("*.GDX", name); }
bool IsPlainQuestions(const std::string& name) { return MatchesWildcard("*.QSN", name); }

// The files a run decodes or writes and its exit conversion removes, and
// the temporaries of a replacement in progress.
bool IsPlainExamFile(const std::string& name) {
  return IsPlainLog(name) || IsPlainQuestions(name) || MatchesWildcard("*.DON", name) ||
         (name.starts_with(".") && name.find(".exam-tmp-") != std::string::npos);
}

std::string BaseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

struct Listing {
  bool lockFile = false;
  bool plainFiles = false;
  std::string plainLog, encodedLog;
  timespec plainLogTime{}, encodedLogTime{};
};

// Every name once; a log that is no regular file stays a candidate, so that its row says what it is.
bool ListSeatDirectory(int directoryFd, Listing& listing) {
  const auto wanted = [](std::string_view name) {
    const std::string text(name);
    return text == kLockFileName || IsPlainLog(text) || IsEncodedLog(text) || IsPlainExamFile(text);
  };
  const std::optional<std::vector<DirectoryEntry>> entries = ListOpenDirectory(directoryFd, wanted);
  if (!entries) return false;
  for (const DirectoryEntry& entry : *entries) {
    const std::string& name = entry.Name;
    if (name == kLockFileName) {
      listing.lockFile = true;
      continue;
    }
    if (entry.Kind == EntryKind::Unreadable) continue;
    if (entry.Kind == EntryKind::Regular && IsPlainExamFile(name)) listing.plainFiles = true;
    const bool plainLog = IsPlainLog(name);
    if (!plainLog && !IsEncodedLog(name)) continue;
    // The newest log of a kind is the seat's; its time needs the status.
    struct stat info {};
    if (fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::string& chosen = plainLog ? listing.plainLog : listing.encodedLog;
    timespec& chosenTime = plainLog ? listing.plainLogTime : listing.encodedLogTime;
    if (chosen.empty() || Newer(info.st_mtim, chosenTime) || (!Newer(chosenTime, info.st_mtim) && name < chosen)) {
      chosen = name;
      chosenTime = info.st_mtim;
    }
  }
  return true;
}

}  // namespace

const char* SeatStateText(SeatState state) {
  switch (state) {
    case SeatState::Running:
      return "running";
    case SeatState::Free:
      return "free";
    case SeatState::Stopped:
      return "stopped with files left";
    case SeatState::BusyElsewhere:
      return "busy elsewhere";
    case SeatState::Gone:
      return "gone";
    case SeatState::Unreadable:
      return "unreadable";
  }
  return "";
}

bool IsSeatFile(const std::string& name) {
  return name == kLockFileName || IsPlainLog(name) || IsEncodedLog(name) || IsPlainQuestions(name) ||
         MatchesWildcard("*.QSX", name) || MatchesWildcard("*.EXE", name);
}

LockTest TestLockFile(int directoryFd, const std::string& name) {
  LockTest test;
  const UniqueFd fd = OpenRegularFileAt(directoryFd, name, O_RDONLY);
  if (!fd.valid()) {
    // A directory under the name is told as any other file that is not regular.
    if (errno != ENOENT) test.error = errno == EISDIR ? EINVAL : errno;
    return test;
  }
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd.get(), F_OFD_GETLK, &probe) != 0) {
    test.error = errno;
    return test;
  }
  test.held = probe.l_type != F_UNLCK;
  return test;
}

Seat::Seat(std::string path) {
  row_.seat = BaseName(path);
  row_.path = std::move(path);
}

void Seat::ForgetLog() {
  reader_.Reset();
  log_ = FileStamp();
  file_.Forget();
  row_.lastLine = 0;
}

void Seat::Fail(std::string message) {
  if (row_.message.empty()) row_.message = std::move(message);
  row_.unreadable = true;
}

bool Seat::Refresh() {
  const SeatRow before = row_;
  row_.message.clear();
  row_.unreadable = false;
  const UniqueFd directory(open(row_.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  Listing listing;
  if (!directory.valid() || fstat(directory.get(), &info) != 0 || !ListSeatDirectory(directory.get(), listing)) {
    const int error = errno;
    directory_ = FileStamp();
    if (error == ENOENT || error == ENOTDIR) {
      row_.state = SeatState::Gone;
      row_.message = "the seat directory is gone (removed or renamed)";
    } else {
      row_.state = SeatState::Unreadable;
      Fail(std::string("cannot read the directory: ") + std::strerror(error));
    }
    return !(row_ == before);
  }
  directory_ = StampOf(info);
  const LockTest lock = listing.lockFile ? TestLockFile(directory.get(), kLockFileName) : LockTest();
  if (lock.error != 0) Fail(std::string("cannot test the lock: ") + std::strerror(lock.error));
  if (lock.held)
    row_.state = listing.plainFiles ? SeatState::Running : SeatState::BusyElsewhere;
  else
    row_.state = listing.plainFiles ? SeatState::Stopped : SeatState::Free;

  const bool encoded = listing.plainLog.empty() && !listing.encodedLog.empty();
  const std::string logName = encoded ? listing.encodedLog : listing.plainLog;
  if (logName != row_.logName || encoded != row_.encodedLog) {
    ForgetLog();
    row_.logName = logName;
    row_.encodedLog = encoded;
    row_.student = logName.substr(0, logName.find('.'));
  }
  if (!logName.empty()) ReadLog(directory.get());
  row_.log = reader_.Summary();
  return !(row_ == before);
}

bool Seat::RefreshLog() {
  if (row_.logName.empty() || row_.encodedLog || row_.state == SeatState::Gone || LockChanged()) return Refresh();
  const SeatRow before = row_;
  ReadLog(AT_FDCWD);
  row_.log = reader_.Summary();
  return !(row_ == before);
}

void Seat::ReadLog(int directoryFd) {
  struct stat info {};
  const std::string name = directoryFd == AT_FDCWD ? JoinedPath(row_.path, row_.logName) : row_.logName;
  const UniqueFd fd = OpenRegularFileAt(directoryFd, name, O_RDONLY, 0, &info);
  if (!fd.valid()) {
    const int error = errno;
    ForgetLog();
    if (error != ENOENT) row_.message = NotReadText(row_.logName, error);
    if (error != ENOENT && error != ELOOP && error != EINVAL && error != EISDIR) row_.unreadable = true;
    return;
  }
  row_.lastLine = info.st_mtim.tv_sec;
  if (row_.encodedLog)
    ReadEncodedLog(fd.get(), info);
  else
    ReadPlainLog(fd.get(), info);
}

void Seat::ReadPlainLog(int fd, const struct stat& info) {
  log_ = StampOf(info);
  if (!file_.ReadOn(
          fd, info, [this] { reader_.Reset(); }, [this](std::string_view bytes) { reader_.Feed(bytes); }))
    Fail(NotReadText(row_.logName, errno));
}

void Seat::ReadEncodedLog(int fd, const struct stat& info) {
  const FileStamp stamp = StampOf(info);
  if (stamp == log_) return;
  log_ = stamp;
  reader_.Reset();
  const DecodedLog decoded = DecodeLogInMemory(fd, info, row_.logName);
  if (decoded.unreadable) return Fail(decoded.problem);
  if (!decoded.problem.empty()) row_.message = decoded.problem;
  reader_.Feed(decoded.bytes);
}

bool Seat::LooksChanged() const {
  struct stat info {};
  if (stat(row_.path.c_str(), &info) != 0) return row_.state != SeatState::Gone;
  if (!(StampOf(info) == directory_)) return true;
  if (!row_.logName.empty()) {
    if (lstat(JoinedPath(row_.path, row_.logName).c_str(), &info) != 0) return true;
    if (!(StampOf(info) == log_)) return true;
  }
  return LockChanged();
}

bool Seat::LockChanged() const {
  return TestLockFile(AT_FDCWD, JoinedPath(row_.path, kLockFileName)).held != LockHeld();
}
