#include "admin/GradeLogFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "codec/EncodedFile.h"
#include "fileio/DirectoryListing.h"
#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/UniqueFd.h"
#include "fileio/Wildcard.h"

namespace {

// Far beyond any exam's log; a bigger file is not read.
constexpr std::size_t kMaxLogBytes = std::size_t{64} << 20;

// KeptAside: an encoded log that the exam's exit renamed to NAME.GDX.OLD,
// NAME.GDX.OLD2... before writing a new one that does not hold its content.
enum class LogForm { Plain, Encoded, KeptAside, None };

// NAME.GDX.OLD followed by nothing but digits.
bool IsKeptAsideName(const std::string& name) {
  const std::size_t number = name.find_last_not_of("0123456789") + 1;
  return MatchesWildcard("*.GDX.OLD", std::string_view(name).substr(0, number));
}

LogForm FormOf(const std::string& name) {
  if (MatchesWildcard("*.GD$", name)) return LogForm::Plain;
  if (MatchesWildcard("*.GDX", name)) return LogForm::Encoded;
  if (IsKeptAsideName(name)) return LogForm::KeptAside;
  return LogForm::None;
}

// The whole name without its log extension: SMITH.GD$, SMITH.GDX and
// SMITH.GDX.OLD2 are one log's copies, SMITH.bak.GD$ is another log.
std::string LogKey(const std::string& name) {
  const std::size_t extension = FormOf(name) == LogForm::KeptAside
                                    ? name.find_last_not_of("0123456789") + 1 - std::string_view(".GDX.OLD").size()
                                    : name.size() - std::string_view(".GD$").size();
  return name.substr(0, extension);
}

std::string StudentOf(const std::string& name) { return name.substr(0, name.find('.')); }

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory without a "/" at its end, so that both ways of naming a log give one key.
std::string DirectoryKey(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : DirectoryKey(path.substr(0, slash + 1));
}

std::string Joined(const std::string& directory, const std::string& name) {
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

// A regular file, never through a link and never waiting on a device or
// pipe, and not beyond the size a log can have; invalid with errno set.
UniqueFd OpenLog(const std::string& path) {
  struct stat info {};
  UniqueFd fd = OpenRegularFile(path, O_RDONLY, 0, &info);
  if (!fd.valid()) return fd;
  if (static_cast<std::size_t>(info.st_size) > kMaxLogBytes) {
    fd = UniqueFd();
    errno = EFBIG;
  }
  return fd;
}

// How many first bytes of a log its mark holds: a rewrite that keeps size
// and times still shows there.
constexpr std::size_t kMarkedHead = 256;

// The log's file as it stands (name, device, inode, size, times) and a
// digest of its first bytes, read without the rest; empty when it can't be opened.
std::string FileMark(const std::string& path) {
  struct stat info {};
  const UniqueFd fd = OpenRegularFile(path, O_RDONLY, 0, &info);
  if (!fd.valid()) return "";
  char head[kMarkedHead];
  const ssize_t got = ReadFull(fd.get(), head, sizeof head);
  if (got < 0) return "";
  std::uint64_t digest = 14695981039346656037ULL;  // FNV-1a
  for (ssize_t i = 0; i < got; ++i) digest = (digest ^ static_cast<unsigned char>(head[i])) * 1099511628211ULL;
  return BaseName(path) + ":" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
         std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
         std::to_string(info.st_ctim.tv_nsec) + ":" + std::to_string(digest);
}

class Collector {
 public:
  Collector(bool recursive, const std::function<void(GradeLogSource&&)>& take,
            const std::function<bool(const std::string&)>& known)
      : recursive_(recursive), take_(take), known_(known) {}

  void Operand(const std::string& path) {
    // A directory named by the proctor may be reached through a link; the logs never are.
    if (EntryAt(path, true).Kind == EntryKind::Directory) {
      const std::size_t before = found_.size();
      Directory(path);
      if (found_.size() == before)
        Warn(path, recursive_ ? "no grade log found" : "no grade log found (-r walks the directories in it)");
      return;
    }
    Found(DirectoryOf(path), path);
  }

  CollectedLogs Finish() {
    WarnOfSecondLogs();
    for (auto& [key, files] : found_) Take(std::move(files));
    return std::move(result_);
  }

 private:
  struct Pair {
    std::optional<std::string> plain;
    std::optional<std::string> encoded;
    std::vector<std::string> keptAside;
  };
  using Key = std::pair<std::string, std::string>;  // directory, LogKey

  void Directory(const std::string& path) {
    // Only the logs and, with -r, the directories are looked at.
    const auto wanted = [this](std::string_view name) {
      return name.front() != '.' && (recursive_ || FormOf(std::string(name)) != LogForm::None);
    };
    std::optional<std::vector<DirectoryEntry>> entries = ListDirectory(path, wanted);
    if (!entries) return Unreadable(path, errno);
    std::sort(entries->begin(), entries->end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
    for (const DirectoryEntry& entry : *entries) {
      const std::string full = Joined(path, entry.Name);
      if (entry.Kind == EntryKind::Unreadable) {
        Unreadable(full, entry.Error);
      } else if (entry.Kind == EntryKind::Regular && FormOf(entry.Name) != LogForm::None) {
        listed_.insert(full);
        Found(path, full);
      } else if (entry.Kind == EntryKind::Directory && recursive_) {
        Directory(full);
      }
    }
  }

  void Found(const std::string& directory, const std::string& log) {
    const std::string name = BaseName(log);
    Pair& pair = found_[{DirectoryKey(directory), LogKey(name)}];
    const LogForm form = FormOf(name);
    if (form == LogForm::KeptAside)
      pair.keptAside.push_back(log);
    else
      (form == LogForm::Encoded ? pair.encoded : pair.plain) = log;
  }

  // A log whose files bear a known mark is listed, not read. Without a
  // caller that keeps marks, none is taken.
  bool Known(const std::vector<std::string>& paths, std::string& mark) {
    if (!known_) return false;
    for (const std::string& path : paths) {
      const std::string file = FileMark(path);
      if (file.empty()) return false;
      mark += (mark.empty() ? "" : "|") + file;
    }
    if (!known_(mark)) return false;
    GradeLogSource log;
    log.path = paths.front();
    log.student = StudentOf(BaseName(log.path));
    log.name = LogKey(BaseName(log.path));
    log.mark = mark;
    log.unchanged = true;
    take_(std::move(log));
    return true;
  }

  // Two logs of one student in one directory (SMITH.GD$ and a copy
  // SMITH.bak.GD$) are both reported, and the proctor is told.
  void WarnOfSecondLogs() {
    std::map<std::pair<std::string, std::string>, std::string> first;  // directory, student: a log's path
    for (const auto& [key, files] : found_) {
      const std::string path = files.plain ? *files.plain : files.encoded ? *files.encoded : files.keptAside.front();
      const auto [at, isFirst] = first.emplace(std::make_pair(key.first, StudentOf(key.second)), path);
      if (!isFirst)
        Warn(path, "a second log of " + at->first.second + " in this directory, beside " + at->second +
                       ": both are reported");
    }
  }

  void Take(Pair files) {
    std::vector<std::string> pairPaths;
    if (files.plain) pairPaths.push_back(*files.plain);
    if (files.encoded) pairPaths.push_back(*files.encoded);
    std::string mark;
    if (!pairPaths.empty() && Known(pairPaths, mark)) {
      files.plain.reset();
      files.encoded.reset();
    }
    std::optional<GradeLogSource> plain;
    std::optional<GradeLogSource> encoded;
    if (files.plain) {
      plain = Read(*files.plain, LogForm::Plain);
      // The exit conversion completes the encoded log before it deletes the plain one.
      if (vanished_ && !files.encoded)
        files.encoded = Joined(DirectoryOf(*files.plain), EncodedNameFor(BaseName(*files.plain), ".GDX"));
    }
    if (files.encoded) encoded = Read(*files.encoded, LogForm::Encoded);
    if (plain && encoded && plain->bytes.compare(0, encoded->bytes.size(), encoded->bytes) == 0) encoded.reset();
    if (plain && encoded)
      Warn(plain->path, "does not begin with the content of " + encoded->path + ": both are reported");
    for (std::optional<GradeLogSource>* log : {&plain, &encoded})
      if (*log) {
        (*log)->mark = mark;
        take_(std::move(**log));
      }
    // Its sessions are in no other copy: a report without them would lose them.
    for (const std::string& path : files.keptAside) {
      std::string oldMark;
      if (Known({path}, oldMark)) continue;
      std::optional<GradeLogSource> old = Read(path, LogForm::Encoded);
      if (!old) continue;
      Warn(path, "an earlier log that the exam kept aside: reported as well");
      old->mark = oldMark;
      take_(std::move(*old));
    }
  }

  std::optional<GradeLogSource> Read(const std::string& path, LogForm form) {
    const UniqueFd fd = OpenLog(path);
    // A plain log listed and then gone was encoded by its exam's exit in between.
    vanished_ = !fd.valid() && errno == ENOENT && form == LogForm::Plain && listed_.contains(path);
    if (vanished_) return std::nullopt;
    if (!fd.valid()) return Unreadable(path, errno), std::nullopt;
    GradeLogSource log;
    log.path = path;
    log.student = StudentOf(BaseName(path));
    log.name = LogKey(BaseName(path));
    if (form == LogForm::Plain) {
      if (!ReadAll(fd.get(), log.bytes, kMaxLogBytes)) return Unreadable(path, errno), std::nullopt;
      return log;
    }
    DecodedBytes decoded = DecodeToMemory(fd.get());
    if (decoded.status == DecodedBytes::Status::Unreadable) return Unreadable(path, errno), std::nullopt;
    if (decoded.status == DecodedBytes::Status::Damaged) {
      result_.messages.push_back(path + ":" + std::to_string(decoded.line) + ": error: " + decoded.fault);
      result_.damaged = true;
    }
    log.bytes = std::move(decoded.bytes);
    return log;
  }

  void Unreadable(const std::string& path, int error) {
    result_.messages.push_back(path + ": error: cannot read: " + std::strerror(error));
    result_.unreadable = true;
  }

  void Warn(const std::string& path, const std::string& text) {
    result_.messages.push_back(path + ": warning: " + text);
  }

  bool recursive_;
  const std::function<void(GradeLogSource&&)>& take_;
  const std::function<bool(const std::string&)>& known_;
  std::set<std::string> listed_;  // the logs found in directories
  bool vanished_ = false;         // the last log read was listed, then gone
  std::map<Key, Pair> found_;
  CollectedLogs result_;
};

}  // namespace

CollectedLogs ForEachGradeLog(const std::vector<std::string>& paths, bool recursive,
                              const std::function<void(GradeLogSource&&)>& take,
                              const std::function<bool(const std::string& mark)>& known) {
  Collector collector(recursive, take, known);
  for (const std::string& path : paths) collector.Operand(path);
  return collector.Finish();
}
