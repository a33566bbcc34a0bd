#include "admin/LogReadAhead.h"

#include <utility>

namespace {

// Enough to keep the storing side busy; few enough that memory stays small.
constexpr std::size_t kLogsAhead = 256;

}  // namespace

LogReadAhead::LogReadAhead(std::vector<std::string> paths, bool recursive,
                           std::function<bool(const std::string&)> known)
    : known_(std::move(known)),
      walker_([this, paths = std::move(paths), recursive] { Walk(paths, recursive); }) {}

LogReadAhead::~LogReadAhead() {
  Stop();
  walker_.join();
}

void LogReadAhead::Walk(const std::vector<std::string>& paths, bool recursive) {
  CollectedLogs walked = ForEachGradeLog(
      paths, recursive,
      [this](GradeLogSource&& source) {
        ReadLog read{0, std::move(source), {}};
        if (!read.source.unchanged) read.log = ReadGradeLogBytes(read.source.bytes);
        std::unique_lock lock(mutex_);
        roomMade_.wait(lock, [this] { return stopped_ || ready_.size() < kLogsAhead; });
        if (stopped_) return;
        read.order = read_++;
        ready_.push_back(std::move(read));
        if (ready_.size() == 1) logReady_.notify_all();
      },
      known_);
  const std::lock_guard lock(mutex_);
  walked_ = std::move(walked);
  done_ = true;
  logReady_.notify_all();
}

std::optional<ReadLog> LogReadAhead::Next() {
  std::unique_lock lock(mutex_);
  logReady_.wait(lock, [this] { return done_ || stopped_ || !ready_.empty(); });
  if (ready_.empty()) return std::nullopt;
  ReadLog read = std::move(ready_.front());
  ready_.pop_front();
  // The reader is woken when half the room is free, not for every log taken.
  if (ready_.size() == kLogsAhead / 2) roomMade_.notify_one();
  return read;
}

void LogReadAhead::Stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  ready_.clear();
  roomMade_.notify_all();
  logReady_.notify_all();
}
