#include "admin/WatchRoom.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "fileio/DirectoryListing.h"

namespace {

// What the row shows comes from these; IN_OPEN and IN_ACCESS are left out,
// so that the watch's own reading wakes nothing.
constexpr std::uint32_t kSeatEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Where inotify sees only this machine's writes; 0xFF534D42 and 0xFE534D42
// are SMB's, 0x65735546 FUSE's (sshfs and the like).
bool SharedOverNetwork(const std::string& path) {
  struct statfs info {};
  if (statfs(path.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case NFS_SUPER_MAGIC:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
    case 0x65735546UL:
    case 0x00C36400UL:  // Ceph
      return true;
    default:
      return false;
  }
}

}  // namespace

Room::Room(const std::vector<std::string>& paths, bool recursive, ChangeEvents events)
    : notify_(events == ChangeEvents::Never ? -1 : inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  for (const std::string& path : paths) AddOperand(path, recursive);
  polled_.assign(seats_.size(), true);
  for (const Seat& seat : seats_) rows_.push_back(&seat.Row());
  for (std::size_t i = 0; i < seats_.size(); ++i) Watch(i);
}

void Room::AddOperand(const std::string& path, bool recursive) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    messages_.push_back(path + ": error: " + (errno == 0 ? "not a directory" : std::strerror(errno)));
    errno = 0;
    return;
  }
  if (recursive)
    AddSeats(path);
  else
    seats_.emplace_back(path);
}

void Room::AddSeats(const std::string& path) {
  const std::optional<std::vector<DirectoryEntry>> entries = ListDirectory(path);
  if (!entries) {
    messages_.push_back(path + ": error: " + std::strerror(errno));
    return;
  }
  std::vector<std::string> below;
  bool seatFiles = false;
  for (const DirectoryEntry& entry : *entries) {
    if (entry.Kind == EntryKind::Directory)
      below.push_back(entry.Name);
    else if (entry.Kind != EntryKind::Unreadable && IsSeatFile(entry.Name))
      seatFiles = true;
  }
  if (seatFiles || below.empty()) {
    seats_.emplace_back(path);
    return;
  }
  std::sort(below.begin(), below.end());
  for (const std::string& name : below) AddSeats(JoinedPath(path, name));
}

void Room::Watch(std::size_t seat) {
  const std::string& path = seats_[seat].Row().path;
  if (!notify_.valid() || SharedOverNetwork(path)) return;
  const int watch = inotify_add_watch(notify_.get(), path.c_str(), kSeatEvents);
  if (watch < 0) return;
  watches_[watch] = seat;
  polled_[seat] = false;
}

bool Room::ReadAll() {
  bool changed = false;
  for (Seat& seat : seats_) changed = seat.Refresh() || changed;
  return changed;
}

// `work` per seat: 0 nothing, 1 the log grew, 2 read the directory again.
void Room::TakeEvents(std::vector<int>& work) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(notify_.get(), buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + static_cast<ssize_t>(sizeof event);
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        std::fill(work.begin(), work.end(), 2);
        continue;
      }
      const auto found = watches_.find(event.wd);
      if (found == watches_.end()) continue;
      const std::size_t seat = found->second;
      if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        // The directory went away, or was renamed: from now on it is stat'ed.
        if (!(event.mask & IN_IGNORED)) inotify_rm_watch(notify_.get(), event.wd);
        watches_.erase(found);
        polled_[seat] = true;
        work[seat] = 2;
        continue;
      }
      const bool logGrew = event.mask == IN_MODIFY && event.len > 0 && seats_[seat].Row().logName == name;
      work[seat] = std::max(work[seat], logGrew ? 1 : 2);
    }
  }
}

bool Room::Update() {
  std::vector<int> work(seats_.size(), 0);
  if (notify_.valid() && !watches_.empty()) TakeEvents(work);
  for (std::size_t i = 0; i < seats_.size(); ++i) {
    if (work[i] != 0) continue;
    if (polled_[i] ? seats_[i].LooksChanged() : seats_[i].Row().state == SeatState::Stopped && seats_[i].LockChanged())
      work[i] = 2;
  }
  bool changed = false;
  for (std::size_t i = 0; i < seats_.size(); ++i) {
    if (work[i] == 1) changed = seats_[i].RefreshLog() || changed;
    if (work[i] == 2) changed = seats_[i].Refresh() || changed;
  }
  return changed;
}
