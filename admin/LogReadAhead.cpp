#include "admin/LogReadAhead.h"

#include <cstdlib>
#include <utility>

namespace {

// Enough to keep the storing side busy; few enough that memory stays small.
constexpr std::size_t kLogsAhead = 256;

}  // namespace

LogReadAhead::LogReadAhead(std::vector<std::string> paths, bool recursive, std::string host,
                           std::function<bool(const std::string&)> known)
    : host_(std::move(host)),
      known_(std::move(known)),
      walker_([this, paths = std::move(paths), recursive] { Walk(paths, recursive); }) {}

LogReadAhead::~LogReadAhead() {
  Stop();
  walker_.join();
}

const SeatOfLog& LogReadAhead::SeatOf(const std::string& logPath) {
  const std::size_t end = logPath.find_last_of('/');
  const std::string directory = end == std::string::npos ? std::string(".") : logPath.substr(0, end + 1);
  const auto known = seats_.find(directory);
  if (known != seats_.end()) return known->second;
  char* real = realpath(directory.c_str(), nullptr);
  std::string full = real ? real : directory;
  std::free(real);
  const std::size_t slash = full.find_last_of('/');
  std::string name = slash == std::string::npos || full.size() == 1 ? full : full.substr(slash + 1);
  return seats_.emplace(directory, SeatOfLog{host_, std::move(full), std::move(name)}).first->second;
}

void LogReadAhead::Walk(const std::vector<std::string>& paths, bool recursive) {
  CollectedLogs walked = ForEachGradeLog(
      paths, recursive,
      [this](GradeLogSource&& source) {
        ReadLog read{0, std::move(source), {}, {}, {}, {}};
        if (!read.source.unchanged) {
          read.log = ReadGradeLogBytes(read.source.bytes);
          read.rows = LogRowsOf(read.log);
          read.seat = SeatOf(read.source.path);
          read.digest = LogDigest(read.source.bytes, read.source.bytes.size());
        }
        std::vector<ReadLog> spent;
        std::unique_lock lock(mutex_);
        roomMade_.wait(lock, [this] { return stopped_ || ready_.size() < kLogsAhead; });
        spent.swap(spent_);
        if (stopped_) return;
        read.order = read_++;
        ready_.push_back(std::move(read));
        if (ready_.size() == 1) logReady_.notify_all();
        lock.unlock();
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

void LogReadAhead::Done(ReadLog&& read) {
  const std::lock_guard lock(mutex_);
  spent_.push_back(std::move(read));
}

void LogReadAhead::Stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  ready_.clear();
  roomMade_.notify_all();
  logReady_.notify_all();
}
