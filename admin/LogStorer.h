#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  // Fills the ids into the log's rows.
  LogStoring Store(ReadLog& read);

 private:
  ResultsDatabase& db_;
  ResultsWriter writer_;
  const Roster* roster_;
  const std::optional<std::string>& exam_;
};

// Logs stored by several storers at once, each on a thread of its own, handed back in the walk's order.
class StoringTogether {
 public:
  StoringTogether(const std::vector<LogStorer*>& storers, LogReadAhead& logs);
  ~StoringTogether();
  StoringTogether(const StoringTogether&) = delete;
  StoringTogether& operator=(const StoringTogether&) = delete;

  // The next log's storing; nothing once every log taken was stored.
  std::optional<LogStoring> Next();

 private:
  void Work(LogStorer& storer, LogReadAhead& logs);

  std::mutex mutex_;
  std::condition_variable stored_;
  std::map<std::size_t, LogStoring> done_;  // by the walk's order
  std::size_t next_ = 0;
  std::size_t working_;
  std::vector<std::thread> threads_;
};
