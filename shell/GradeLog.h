#pragma once

#include <sys/stat.h>

#include <string>

#include "exam/LogSink.h"
#include "fileio/UniqueFd.h"

class Clock;
class Dialogs;

// The exam's exit status after a run whose log was moved, deleted or given
// a second name (no file operation stops with this error number).
inline constexpr int kLogDisturbedExit = 76;

// The student's log: every line is one write, synced before the program goes on.
class GradeLog final : public LogSink {
 public:
  GradeLog(Dialogs& dialogs, const Clock& clock) : dialogs_(dialogs), clock_(clock) {}
  GradeLog(const GradeLog&) = delete;
  GradeLog& operator=(const GradeLog&) = delete;

  bool IsOpen() const { return fd_.valid(); }
  const std::string& FileName() const { return fileName_; }

  // Set once the log was found moved, deleted or given a second name during
  // the run: the sentence that says so, for after the exit.
  const std::string& Disturbance() const { return disturbance_; }

  // Continues an existing log or creates it; stops the program on failure,
  // and on a log that is not a regular file or has a second name.
  void Open(const std::string& fileName);
  // Before each line the open file must still be the directory's log; when
  // it is not, every line it holds goes into a new log under the name,
  // after a line that says what happened.
  void LogLine(const std::string& text) override;
  // Stops the program when closing fails (also when the log is not open).
  void Close();

 private:
  // What became of the open file, or nothing when it still is the log.
  std::string WhatBecameOfTheLog() const;
  // The open file's lines, after `content`'s notice, under the log's name;
  // an invalid descriptor, with errno, when that could not be written.
  UniqueFd NewLogFile(const std::string& content) const;
  // False, with errno, when the new log could not be written.
  bool MoveIntoANewLog(const std::string& whatHappened);
  // Moves the lines into a new log when the open file no longer is the log.
  void KeepTheLogInItsPlace();
  [[noreturn]] void StopAfterAFailedWrite() const;

  Dialogs& dialogs_;
  const Clock& clock_;
  std::string fileName_;
  UniqueFd fd_;
  struct stat file_ {};  // of the file fd_ writes, when it was opened
  std::string disturbance_;
  int writeError_ = 0;  // errno of the write that closed the log
};
