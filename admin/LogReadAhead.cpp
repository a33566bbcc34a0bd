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
      read_(kLogsAhead),
      ready_(kLogsAhead),
      walker_([this, paths = std::move(paths), recursive] { Walk(paths, recursive); }),
      preparer_([this] { Prepare(); }) {}

LogReadAhead::~LogReadAhead() {
  Stop();
  walker_.join();
  preparer_.join();
}

void LogReadAhead::Walk(const std::vector<std::string>& paths, bool recursive) {
  walked_ = ForEachGradeLog(
      paths, recursive, [this](GradeLogSource&& source) { static_cast<void>(read_.Put(std::move(source))); }, known_);
  read_.Close();
}

void LogReadAhead::Prepare() {
  std::size_t order = 0;
  while (std::optional<GradeLogSource> source = read_.Take()) {
    ReadLog read{order++, std::move(*source), {}, {}, {}, {}};
    if (!read.source.unchanged) {
      read.log = ReadGradeLogBytes(read.source.bytes);
      read.rows = LogRowsOf(read.log);
      read.seat = SeatOf(read.source.path);
      read.digest = LogDigest(read.source.bytes, read.source.bytes.size());
    }
    if (!ready_.Put(std::move(read))) break;
    std::vector<ReadLog> spent;
    {
      const std::lock_guard lock(spentMutex_);
      spent.swap(spent_);
    }
  }
  ready_.Close();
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

void LogReadAhead::Done(ReadLog&& read) {
  const std::lock_guard lock(spentMutex_);
  spent_.push_back(std::move(read));
}

void LogReadAhead::Stop() {
  read_.Stop();
  ready_.Stop();
}
