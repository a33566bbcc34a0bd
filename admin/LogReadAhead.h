#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "admin/GradeLogFiles.h"
#include "gradelog/GradeLogReading.h"

// A log as collect stores it: its files' bytes and what they say.
struct ReadLog {
  std::size_t order = 0;  // its place in the walk, from 0
  GradeLogSource source;
  ReadGradeLog log;  // empty for a log known unchanged
};

// The logs of report's operands, read and parsed on a thread of their own a
// few hundred ahead of those who store them, so that reading the files and
// writing the database go on at once. Any number of threads may take logs.
class LogReadAhead {
 public:
  // `known` is asked on the reading thread; it must not change while this lives.
  LogReadAhead(std::vector<std::string> paths, bool recursive, std::function<bool(const std::string&)> known);
  ~LogReadAhead();
  LogReadAhead(const LogReadAhead&) = delete;
  LogReadAhead& operator=(const LogReadAhead&) = delete;

  // The next log in the walk's order; nothing once every log was taken.
  std::optional<ReadLog> Next();
  // The walk's messages and findings, once Next gave nothing.
  const CollectedLogs& Walked() const { return walked_; }
  // No more logs are wanted: Next gives nothing from now on.
  void Stop();

 private:
  void Walk(const std::vector<std::string>& paths, bool recursive);

  std::function<bool(const std::string&)> known_;
  std::mutex mutex_;
  std::condition_variable logReady_;  // for the takers
  std::condition_variable roomMade_;  // for the reader
  std::deque<ReadLog> ready_;
  std::size_t read_ = 0;
  bool done_ = false;
  bool stopped_ = false;
  CollectedLogs walked_;
  std::thread walker_;
};
