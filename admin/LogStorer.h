#pragma once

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

// Stores logs through one connection, with a writer of its own.
class LogStorer {
 public:
  LogStorer(ResultsDatabase& db, const Roster* roster, const std::optional<std::string>& exam)
      : db_(db), writer_(db), roster_(roster), exam_(exam) {}
  ResultsWriter& Writer() { return writer_; }
  // Takes the log's rows apart.
  LogStoring Store(ReadLog& read);

 private:
  ResultsDatabase& db_;
  ResultsWriter writer_;
  const Roster* roster_;
  const std::optional<std::string>& exam_;
};
