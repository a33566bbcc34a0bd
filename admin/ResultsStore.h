#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "admin/GradeLogFiles.h"
#include "admin/ResultsDatabase.h"
#include "gradelog/GradeLogReading.h"

// Where a log lies: the machine, the seat directory's full path and its name.
struct SeatOfLog {
  std::string host;
  std::string directory;
  std::string name;
};

// A student of the roster.
struct RosteredStudent {
  std::string id;
  std::string fullName;
  std::string email;
};

// A digest of the first `size` bytes of a log, to know a log that has only grown.
std::string LogDigest(const std::string& bytes, std::size_t size);

// The rows of a log's sessions and attempts, made before its transaction
// (on the thread that reads the logs); the ids of the log and the exams go in
// when it is stored.
using Rows = std::vector<SqlRow>;
struct LogRows {
  Rows sessions;
  Rows attempts;
  std::vector<std::string> days;  // of each session, "YYYY-MM-DD"
};
LogRows LogRowsOf(const ReadGradeLog& log);

// A table that collect writes: its columns, and which of them a later collect may change.
struct TableShape {
  const char* name;
  std::vector<const char*> columns;
  std::size_t keys;                   // the first columns, which make the primary key
  std::vector<const char*> changing;  // what a later collect of the same row may change: never none
};

enum class StoredLog {
  Unchanged,   // all of it was there
  New,         // first collected
  Grown,       // its new lines added
  NewVersion,  // no longer began with what was collected from it: kept beside the earlier version
  Failed,      // nothing of it stored; the database's fault says why
};

// Writes collected logs, one transaction each, so that a collect killed at
// any point leaves every log as it was before or complete.
class ResultsWriter {
 public:
  explicit ResultsWriter(ResultsDatabase& db) : db_(db) {}

  // The marks of the logs of `host` collected before.
  bool LoadMarks(const std::string& host);
  bool Knows(const std::string& mark) const { return marks_.contains(mark); }

  // `rows`: LogRowsOf the log, its ids filled in here. `digest`: LogDigest of all its bytes. `exam`: the label of the
  // sessions it adds; without one, each session's day.
  StoredLog Store(const GradeLogSource& source, const ReadGradeLog& log, LogRows& rows, const std::string& digest,
                  const SeatOfLog& seat, const std::optional<std::string>& exam, const RosteredStudent* student);
  // The version the last Store wrote to.
  int Version() const { return version_; }

 private:
  StoredLog Stored(const GradeLogSource& source, const ReadGradeLog& log, LogRows& rows, const std::string& digest,
                   const SeatOfLog& seat, const std::optional<std::string>& exam, const RosteredStudent* student);
  std::optional<std::string> ExamId(const std::string& label);
  // The writes of the sessions from the last stored one on and of the attempts from `fromAttempt` on.
  bool WriteRows(const std::string& logId, LogRows& rows, std::size_t storedSessions, std::size_t fromAttempt,
                 const std::optional<std::string>& exam, std::vector<SqlStatement>& writes);
  // The writes of the rows of `table` from `first` on, few statements for many rows.
  void Upsert(const TableShape& table, const Rows& rows, std::size_t first, std::vector<SqlStatement>& writes);

  ResultsDatabase& db_;
  std::set<std::string> marks_;
  // Rows known to be committed; forgotten when a transaction fails.
  std::map<std::string, std::string> seatIds_;
  std::map<std::string, std::string> examIds_;
  std::map<std::string, std::string> pendingSeats_;
  std::map<std::string, std::string> pendingExams_;
  std::map<std::string, std::pair<std::string, std::string>> examDays_;  // exam id: first and last day
  std::map<std::string, std::pair<std::string, std::string>> pendingDays_;
  int version_ = 0;
  std::map<std::pair<std::string, std::size_t>, std::string> upsertTexts_;  // by table and count of rows
};
