#include "admin/WatchLogTail.h"

#include <fcntl.h>

#include <utility>

#include "fileio/OpenRegular.h"
#include "fileio/UniqueFd.h"

LogTail::LogTail(std::string path, bool encoded, std::size_t keep)
    : path_(std::move(path)), encoded_(encoded), keep_(keep) {}

void LogTail::Restart() {
  lines_.clear();
  splitter_.Clear();
}

void LogTail::Add(std::string_view bytes) {
  splitter_.Feed(bytes, [this](std::string_view line) {
    // The LF of a CR LF leaves an empty piece; the exam writes no empty line.
    if (line.empty()) return;
    lines_.emplace_back(line);
    if (lines_.size() > keep_) lines_.pop_front();
  });
}

bool LogTail::Update() {
  struct stat info {};
  const UniqueFd fd = OpenRegularFile(path_, O_RDONLY, 0, &info);
  if (!fd.valid()) {
    const bool had = !lines_.empty();
    Restart();
    file_.Forget();
    encodedRead_ = FileStamp();
    return had;
  }
  if (encoded_) return ReadEncoded(fd.get(), info);
  bool changed = false;
  file_.ReadOn(
      fd.get(), info,
      [this, &changed] {
        Restart();
        changed = true;
      },
      [this, &changed](std::string_view bytes) {
        Add(bytes);
        changed = true;
      });
  return changed;
}

bool LogTail::ReadEncoded(int fd, const struct stat& info) {
  const FileStamp stamp = StampOf(info);
  if (stamp == encodedRead_) return false;
  encodedRead_ = stamp;
  Restart();
  // What kept it from being whole is the seat row's to tell; here only its lines.
  Add(DecodeLogInMemory(fd, info, path_).bytes);
  splitter_.Flush([this](std::string_view line) { lines_.emplace_back(line); });
  return true;
}
