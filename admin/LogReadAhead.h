#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "admin/GradeLogFiles.h"
#include "admin/HandOver.h"
#include "admin/ResultsStore.h"
#include "gradelog/GradeLogReading.h"

// A log as collect stores it: its files' bytes and what they say.
struct ReadLog {
  std::size_t order = 0;  // its place in the walk, from 0
  GradeLogSource source;
  // The rest is left empty for a log known unchanged.
  ReadGradeLog log;
  LogRows rows;
  SeatOfLog seat;
  std::string digest;  // of all its bytes
};

// The logs of report's operands, read on one thread and made ready to store
// on another, a few hundred ahead of those who store them, so that reading
// the files, parsing them and writing the database go on at once. Any number
// of threads may take logs.
class LogReadAhead {
 public:
  // `host`: the machine the seats are taken to be on. `known` is asked on the
  // reading thread; it must not change while this lives.
  LogReadAhead(std::vector<std::string> paths, bool recursive, std::string host,
               std::function<bool(const std::string&)> known);
  ~LogReadAhead();
  LogReadAhead(const LogReadAhead&) = delete;
  LogReadAhead& operator=(const LogReadAhead&) = delete;

  // The next log in the walk's order; nothing once every log was taken.
  std::optional<ReadLog> Next() { return ready_.Take(); }
  // The walk's messages and findings, once Next gave nothing.
  const CollectedLogs& Walked() const { return walked_; }
  // A log taken and done with, handed back so that the thread that made it
  // frees it: a thread freeing what another made waits for that one's allocator.
  void Done(ReadLog&& read);
  // No more logs are wanted: Next gives nothing from now on.
  void Stop();

 private:
  void Walk(const std::vector<std::string>& paths, bool recursive);
  void Prepare();
  // The seat's directory as a full path, the same whichever way an operand named it.
  const SeatOfLog& SeatOf(const std::string& logPath);

  std::string host_;
  std::function<bool(const std::string&)> known_;
  std::map<std::string, SeatOfLog> seats_;  // by the directory as the walk named it
  HandOver<GradeLogSource> read_;
  HandOver<ReadLog> ready_;
  std::mutex spentMutex_;
  std::vector<ReadLog> spent_;
  CollectedLogs walked_;
  std::thread walker_;
  std::thread preparer_;
};
