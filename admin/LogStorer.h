#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "admin/LogReadAhead.h"
#include "admin/ResultsDatabase.h"
#include "admin/ResultsStore.h"
#include "admin/Roster.h"

// What storing one log came to, for collect's report of it.
struct LogStoring {
  std::size_t order = 0;
  StoredLog outcome = StoredLog::Unchanged;
  bool damaged = false;
  std::optional<std::pair<std::string, std::string>> present;  // the seat's name and the student, when read
  std::vector<std::string> messages;                           // about this log, for standard error
  DatabaseFault fault = DatabaseFault::None;                   // why it failed
  std::string faultText;
  std::string path;
};

// Stores logs through one connection: its own writer and its own cache of seats.
class LogStorer {
 public:
  LogStorer(ResultsDatabase& db, std::string host, const Roster* roster, const std::optional<std::string>& exam)
      : db_(db), writer_(db), host_(std::move(host)), roster_(roster), exam_(exam) {}
  ResultsWriter& Writer() { return writer_; }
  LogStoring Store(const ReadLog& read);

 private:
  // The seat's directory as a full path, the same whichever way an operand named it.
  const SeatOfLog& SeatOf(const std::string& logPath);

  ResultsDatabase& db_;
  ResultsWriter writer_;
  std::string host_;
  const Roster* roster_;
  const std::optional<std::string>& exam_;
  std::map<std::string, SeatOfLog> seats_;
};
