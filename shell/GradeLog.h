#pragma once

#include <string>

#include "exam/LogSink.h"
#include "fileio/UniqueFd.h"

class Clock;
class Dialogs;

// The student's log: every line is one write, synced before the program goes on.
class GradeLog final : public LogSink {
 public:
  GradeLog(Dialogs& dialogs, const Clock& clock) : dialogs_(dialogs), clock_(clock) {}
  GradeLog(const GradeLog&) = delete;
  GradeLog& operator=(const GradeLog&) = delete;

  bool IsOpen() const { return fd_.valid(); }
  const std::string& FileName() const { return fileName_; }

  // Continues an existing log or creates it; stops the program on failure,
  // and on a log that is not a regular file.
  void Open(const std::string& fileName);
  void LogLine(const std::string& text) override;
  // Stops the program when closing fails (also when the log is not open).
  void Close();

 private:
  Dialogs& dialogs_;
  const Clock& clock_;
  std::string fileName_;
  UniqueFd fd_;
};
