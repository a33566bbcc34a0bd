#include "admin/ResultsStore.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "admin/JsonText.h"
#include "admin/ResultsText.h"
#include "gradelog/LogFormat.h"

namespace {

// Well below what both databases bind in one statement.
constexpr std::size_t kValuesPerStatement = 900;

// Where the ids stand in the rows that LogRowsOf makes.
constexpr std::size_t kLogIdColumn = 0;
constexpr std::size_t kExamIdColumn = 2;

const TableShape kSessions{"session",
                           {"log_id", "number", "exam_id", "opening_line", "opened", "opened_guessed", "last_line",
                            "last_line_guessed", "comments_marked", "comments"},
                           2,
                           {"last_line", "last_line_guessed", "comments_marked", "comments"}};
const TableShape kAttempts{
    "attempt",
    {"log_id", "number", "session_number", "question_file", "question", "question_lines", "posed", "posed_guessed",
     "solved", "solved_guessed", "answers", "help", "comments"},
    2,
    {"question_file", "question", "question_lines", "solved", "solved_guessed", "answers", "help", "comments"}};

// The statement that writes `count` rows of `table`, the same text each time for the database's prepared statements.
std::string UpsertText(const TableShape& table, std::size_t count) {
  const std::size_t width = table.columns.size();
  std::string sql = std::string("INSERT INTO ") + table.name + " (";
  for (std::size_t c = 0; c < width; ++c) sql += (c ? ", " : "") + std::string(table.columns[c]);
  sql += ") VALUES ";
  for (std::size_t r = 0; r < count; ++r) {
    sql += r ? ", (" : "(";
    for (std::size_t c = 0; c < width; ++c) sql += (c ? ", $" : "$") + std::to_string(r * width + c + 1);
    sql += ")";
  }
  sql += " ON CONFLICT (";
  for (std::size_t c = 0; c < table.keys; ++c) sql += (c ? ", " : "") + std::string(table.columns[c]);
  sql += ") DO UPDATE SET ";
  for (std::size_t c = 0; c < table.changing.size(); ++c)
    sql += (c ? ", " : "") + std::string(table.changing[c]) + " = excluded." + table.changing[c];
  return sql;
}

std::string Number(std::size_t n) { return std::to_string(n); }
std::string Flag(bool on) { return on ? "1" : "0"; }
SqlValue Moment(const LogMoment& at) { return DatabaseMoment(at.minutes); }

// A packed list of what happened at moments of a question or session, as the
// views answer, help and comment unpack it: each item [at, at_guessed (0 or 1)]
// and, where given, its text and verdict.
class PackedList {
 public:
  void Add(const LogMoment& at, const std::string* text = nullptr, const char* verdict = nullptr) {
    json_ += json_.size() == 1 ? "[\"" : ",[\"";
    json_ += DatabaseMoment(at.minutes);
    json_ += at.guessed ? "\",1" : "\",0";
    if (text) {
      json_ += ',';
      AppendJsonUtf8String(json_, DatabaseText(*text));
    }
    if (verdict) {
      json_ += ",\"";
      json_ += verdict;
      json_ += '"';
    }
    json_ += ']';
  }
  std::string Done() { return std::move(json_ += ']'); }

 private:
  std::string json_ = "[";
};

std::string PackedComments(const std::vector<LoggedText>& comments) {
  PackedList list;
  for (const LoggedText& comment : comments) list.Add(comment.at, &comment.text);
  return list.Done();
}

std::size_t Count(const SqlValue& value) { return value ? static_cast<std::size_t>(std::stoull(*value)) : 0; }

struct StoredVersion {
  std::string id;
  int version = 0;
  std::size_t bytes = 0;
  std::string digest;
  std::size_t sessions = 0;
  std::size_t attempts = 0;
  SqlValue mark;
  SqlValue path;
  SqlValue studentId;
};

}  // namespace

std::string LogDigest(const std::string& bytes, std::size_t size) {
  unsigned char digest[16];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()), size, nullptr, 0);
  char hex[2 * sizeof digest + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool ResultsWriter::LoadMarks(const std::string& host) {
  std::vector<SqlRow> rows;
  if (!db_.Run("SELECT l.mark FROM log l JOIN seat s ON s.seat_id = l.seat_id WHERE s.host = $1", {host}, &rows))
    return false;
  for (const SqlRow& row : rows)
    if (row[0]) marks_.insert(*row[0]);
  return true;
}

StoredLog ResultsWriter::Store(const GradeLogSource& source, const ReadGradeLog& log, LogRows& rows,
                               const std::string& digest, const SeatOfLog& seat, const std::optional<std::string>& exam,
                               const RosteredStudent* student) {
  const StoredLog stored = Stored(source, log, rows, digest, seat, exam, student);
  if (stored == StoredLog::Failed) {
    db_.Rollback();
  } else {
    seatIds_.merge(pendingSeats_);
    examIds_.merge(pendingExams_);
    for (auto& [examId, days] : pendingDays_) examDays_[examId] = days;
  }
  pendingSeats_.clear();
  pendingExams_.clear();
  pendingDays_.clear();
  return stored;
}

StoredLog ResultsWriter::Stored(const GradeLogSource& source, const ReadGradeLog& log, LogRows& rows,
                                const std::string& digest, const SeatOfLog& seat,
                                const std::optional<std::string>& exam, const RosteredStudent* student) {
  const std::string name = DatabaseText(source.name);
  const std::string seatKey = seat.host + "\n" + seat.directory;
  // What is needed to decide, asked at once: the lock, the seat, the student, the versions collected.
  std::vector<SqlStatement> asked = {{db_.BeginText(), {}}};
  if (*db_.LockText() != 0) asked.push_back({db_.LockText(), {seatKey + "\n" + name}});
  if (!seatIds_.contains(seatKey))
    asked.push_back(
        {"INSERT INTO seat (host, directory, name) VALUES ($1, $2, $3) ON CONFLICT (host, directory) DO "
         "NOTHING",
         {seat.host, seat.directory, seat.name}});
  if (student)
    asked.push_back(
        {"INSERT INTO student (roster_id, full_name, email) VALUES ($1, $2, $3) ON CONFLICT (roster_id) "
         "DO UPDATE SET full_name = excluded.full_name, email = excluded.email",
         {student->id, student->fullName, student->email}});
  const std::size_t seatAnswer = asked.size();
  asked.push_back({"SELECT seat_id FROM seat WHERE host = $1 AND directory = $2", {seat.host, seat.directory}});
  const std::size_t versionsAnswer = asked.size();
  asked.push_back(
      {"SELECT l.log_id, l.version, l.collected_bytes, l.digest, l.sessions, l.attempts, l.mark, l.path, "
       "l.student_id FROM log l JOIN seat s ON s.seat_id = l.seat_id WHERE s.host = $1 AND s.directory = "
       "$2 AND l.name = $3 ORDER BY l.version DESC",
       {seat.host, seat.directory, name}});
  const std::size_t studentAnswer = asked.size();
  if (student) asked.push_back({"SELECT student_id FROM student WHERE roster_id = $1", {student->id}});
  // A log met for the first time is inserted in the same breath, saving a round trip.
  const std::string path = DatabaseText(source.path);
  const std::size_t firstAnswer = asked.size();
  asked.push_back(
      {"INSERT INTO log (seat_id, name, version, student_name, student_id, path, mark, collected_bytes, "
       "digest, sessions, attempts) SELECT s.seat_id, $3, 1, $4, (SELECT student_id FROM student WHERE "
       "roster_id = $5), $6, $7, $8, $9, $10, $11 FROM seat s WHERE s.host = $1 AND s.directory = $2 AND "
       "NOT EXISTS (SELECT 1 FROM log l WHERE l.seat_id = s.seat_id AND l.name = $3) RETURNING log_id",
       {seat.host, seat.directory, name, DatabaseText(source.student), student ? SqlValue(student->id) : std::nullopt,
        path, source.mark, Number(source.bytes.size()), digest, Number(log.sessions.size()),
        Number(log.attempts.size())}});
  std::vector<std::vector<SqlRow>> answers;
  if (!db_.RunAll(asked, &answers)) return StoredLog::Failed;
  if (answers[seatAnswer].empty() || !answers[seatAnswer][0][0]) return StoredLog::Failed;
  const std::string seatId = *answers[seatAnswer][0][0];
  pendingSeats_[seatKey] = seatId;
  SqlValue studentId;
  if (student) {
    if (answers[studentAnswer].empty()) return StoredLog::Failed;
    studentId = answers[studentAnswer][0][0];
  }
  std::vector<StoredVersion> versions;
  for (const SqlRow& row : answers[versionsAnswer])
    versions.push_back({*row[0], std::stoi(*row[1]), Count(row[2]), row[3].value_or(""), Count(row[4]), Count(row[5]),
                        row[6], row[7], row[8]});
  // The version whose collected bytes this log begins with; a log read in its
  // two forms by turns matches each its own.
  const auto grownFrom = std::find_if(versions.begin(), versions.end(), [&](const StoredVersion& v) {
    return v.bytes <= source.bytes.size() &&
           (v.bytes == source.bytes.size() ? digest : LogDigest(source.bytes, v.bytes)) == v.digest;
  });
  if (!studentId && grownFrom != versions.end()) studentId = grownFrom->studentId;
  std::vector<SqlStatement> writes;
  StoredLog outcome = StoredLog::New;
  std::string logId;
  std::size_t storedSessions = 0;
  std::size_t fromAttempt = 0;
  if (grownFrom != versions.end()) {
    logId = grownFrom->id;
    version_ = grownFrom->version;
    if (grownFrom->bytes == source.bytes.size()) {
      if (grownFrom->mark != source.mark || grownFrom->path != path || grownFrom->studentId != studentId)
        writes.push_back({"UPDATE log SET mark = $2, path = $3, student_id = $4 WHERE log_id = $1",
                          {logId, source.mark, path, studentId}});
      writes.push_back({"COMMIT", {}});
      return db_.RunAll(writes, nullptr) ? StoredLog::Unchanged : StoredLog::Failed;
    }
    outcome = StoredLog::Grown;
    // Only the last session and attempt can have gone on.
    storedSessions = grownFrom->sessions;
    fromAttempt = grownFrom->attempts == 0 ? 0 : grownFrom->attempts - 1;
  } else if (versions.empty()) {
    if (answers[firstAnswer].empty() || !answers[firstAnswer][0][0]) return StoredLog::Failed;
    logId = *answers[firstAnswer][0][0];
    version_ = 1;
  } else {
    outcome = StoredLog::NewVersion;
    version_ = versions.front().version + 1;
    std::vector<SqlRow> inserted;
    if (!db_.Run("INSERT INTO log (seat_id, name, version, student_name, student_id, path, mark, collected_bytes, "
                 "digest, sessions, attempts) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) RETURNING log_id",
                 {seatId, name, std::to_string(version_), DatabaseText(source.student), studentId, path, source.mark,
                  Number(source.bytes.size()), digest, Number(log.sessions.size()), Number(log.attempts.size())},
                 &inserted) ||
        inserted.empty() || !inserted[0][0])
      return StoredLog::Failed;
    logId = *inserted[0][0];
  }
  if (!WriteRows(logId, rows, storedSessions, fromAttempt, exam, writes)) return StoredLog::Failed;
  if (outcome == StoredLog::Grown)
    writes.push_back(
        {"UPDATE log SET collected_bytes = $2, digest = $3, sessions = $4, attempts = $5, mark = $6, "
         "path = $7, student_id = $8 WHERE log_id = $1",
         {logId, Number(source.bytes.size()), digest, Number(log.sessions.size()), Number(log.attempts.size()),
          source.mark, path, studentId}});
  writes.push_back({"COMMIT", {}});
  return db_.RunAll(writes, nullptr) ? outcome : StoredLog::Failed;
}

LogRows LogRowsOf(const ReadGradeLog& log) {
  LogRows rows;
  for (std::size_t s = 0; s < log.sessions.size(); ++s) {
    const LogSession& session = log.sessions[s];
    std::string opened = DatabaseMoment(session.opened.minutes);
    rows.days.push_back(opened.substr(0, 10));
    rows.sessions.push_back({std::nullopt, Number(s + 1), std::nullopt, DatabaseText(session.dateText + kOpeningMark),
                             std::move(opened), Flag(session.opened.guessed), Moment(session.lastLine),
                             Flag(session.lastLine.guessed), Flag(session.commentsMarked),
                             PackedComments(session.comments)});
  }
  for (std::size_t a = 0; a < log.attempts.size(); ++a) {
    const QuestionAttempt& attempt = log.attempts[a];
    PackedList answers;
    for (std::size_t i = 0; i < attempt.answers.size(); ++i) {
      // The right answer is the one the verdict followed: the last.
      const bool right = attempt.solved && i + 1 == attempt.answers.size();
      answers.Add(attempt.answers[i].at, &attempt.answers[i].text, right ? "right" : "wrong");
    }
    PackedList help;
    for (const LogMoment& at : attempt.helpTimes) help.Add(at);
    rows.attempts.push_back({std::nullopt, Number(a + 1), Number(attempt.session + 1),
                             attempt.questionFile.empty() ? std::nullopt : SqlValue(DatabaseText(attempt.questionFile)),
                             DatabaseText(attempt.question), DatabaseLines(attempt.loadedLines), Moment(attempt.posed),
                             Flag(attempt.posed.guessed), attempt.solved ? Moment(*attempt.solved) : std::nullopt,
                             attempt.solved ? SqlValue(Flag(attempt.solved->guessed)) : std::nullopt, answers.Done(),
                             help.Done(), PackedComments(attempt.comments)});
  }
  return rows;
}

void ResultsWriter::Upsert(const TableShape& table, const Rows& rows, std::size_t first,
                           std::vector<SqlStatement>& writes) {
  const std::size_t width = table.columns.size();
  const std::size_t perStatement = kValuesPerStatement / width;
  for (; first < rows.size(); first += perStatement) {
    const std::size_t count = std::min(perStatement, rows.size() - first);
    std::string& sql = upsertTexts_[{table.name, count}];
    if (sql.empty()) sql = UpsertText(table, count);
    std::vector<SqlValue> values;
    values.reserve(count * width);
    for (std::size_t r = 0; r < count; ++r)
      for (const SqlValue& value : rows[first + r]) values.push_back(value);
    writes.push_back({sql, std::move(values)});
  }
}

bool ResultsWriter::WriteRows(const std::string& logId, LogRows& rows, std::size_t storedSessions,
                              std::size_t fromAttempt, const std::optional<std::string>& exam,
                              std::vector<SqlStatement>& writes) {
  const std::size_t fromSession = storedSessions == 0 ? 0 : storedSessions - 1;
  std::map<std::string, std::pair<std::string, std::string>> examDays;  // exam id: first and last day
  for (std::size_t s = fromSession; s < rows.sessions.size(); ++s) {
    const std::string& day = rows.days[s];
    std::optional<std::string> examId;
    std::vector<SqlRow> stored;
    // A session collected before keeps the exam it was collected into.
    if (s < storedSessions &&
        !db_.Run("SELECT exam_id FROM session WHERE log_id = $1 AND number = $2", {logId, Number(s + 1)}, &stored))
      return false;
    if (!stored.empty()) {
      examId = stored[0][0];
    } else {
      examId = ExamId(exam.value_or(day));
      if (!examId) return false;
      auto [days, added] = examDays.try_emplace(*examId, day, day);
      days->second.first = std::min(days->second.first, day);
      days->second.second = std::max(days->second.second, day);
    }
    rows.sessions[s][kLogIdColumn] = logId;
    rows.sessions[s][kExamIdColumn] = examId;
  }
  for (std::size_t a = fromAttempt; a < rows.attempts.size(); ++a) rows.attempts[a][kLogIdColumn] = logId;
  for (const auto& [examId, days] : examDays) {
    // Most logs' sessions fall within the exam's days as committed: nothing to write then.
    const auto known = examDays_.find(examId);
    if (known != examDays_.end() && known->second.first <= days.first && known->second.second >= days.second) continue;
    writes.push_back(
        {"UPDATE exam SET first_day = CASE WHEN first_day IS NULL OR first_day > $2 THEN $2 ELSE "
         "first_day END, last_day = CASE WHEN last_day IS NULL OR last_day < $3 THEN $3 ELSE last_day "
         "END WHERE exam_id = $1",
         {examId, days.first, days.second}});
    pendingDays_[examId] = known == examDays_.end() ? days
                                                    : std::pair{std::min(known->second.first, days.first),
                                                                std::max(known->second.second, days.second)};
  }
  Upsert(kSessions, rows.sessions, fromSession, writes);
  Upsert(kAttempts, rows.attempts, fromAttempt, writes);
  return true;
}

std::optional<std::string> ResultsWriter::ExamId(const std::string& label) {
  if (const auto known = examIds_.find(label); known != examIds_.end()) return known->second;
  if (const auto pending = pendingExams_.find(label); pending != pendingExams_.end()) return pending->second;
  std::vector<SqlRow> rows;
  if (!db_.Run("INSERT INTO exam (label) VALUES ($1) ON CONFLICT (label) DO NOTHING", {label}) ||
      !db_.Run("SELECT exam_id FROM exam WHERE label = $1", {label}, &rows) || rows.empty() || !rows[0][0])
    return std::nullopt;
  pendingExams_[label] = *rows[0][0];
  return rows[0][0];
}
