#include "admin/ResultsSchema.h"

#include <optional>
#include <vector>

namespace {

// Where "ID" stands, the database's own generated row number; where "CLUSTERED" stands, what keeps a
// table's rows in the order of its key, so that a log's rows share few pages.
constexpr char kVersion1[] = R"(
CREATE TABLE exam (
  exam_id ID,
  label TEXT NOT NULL UNIQUE,
  first_day TEXT,
  last_day TEXT
);
CREATE TABLE seat (
  seat_id ID,
  host TEXT NOT NULL,
  directory TEXT NOT NULL,
  name TEXT NOT NULL,
  UNIQUE (host, directory)
);
CREATE TABLE student (
  student_id ID,
  roster_id TEXT NOT NULL UNIQUE,
  full_name TEXT NOT NULL,
  email TEXT NOT NULL
);
CREATE TABLE log (
  log_id ID,
  seat_id BIGINT NOT NULL REFERENCES seat (seat_id),
  name TEXT NOT NULL,
  version INTEGER NOT NULL,
  student_name TEXT NOT NULL,
  student_id BIGINT REFERENCES student (student_id),
  path TEXT NOT NULL,
  mark TEXT NOT NULL,
  collected_bytes BIGINT NOT NULL,
  digest TEXT NOT NULL,
  sessions INTEGER NOT NULL,
  attempts INTEGER NOT NULL,
  UNIQUE (seat_id, name, version)
);
CREATE TABLE session (
  log_id BIGINT NOT NULL REFERENCES log (log_id),
  number INTEGER NOT NULL,
  exam_id BIGINT NOT NULL REFERENCES exam (exam_id),
  opening_line TEXT NOT NULL,
  opened TEXT NOT NULL,
  opened_guessed INTEGER NOT NULL,
  last_line TEXT NOT NULL,
  last_line_guessed INTEGER NOT NULL,
  comments_marked INTEGER NOT NULL,
  PRIMARY KEY (log_id, number)
) CLUSTERED;
CREATE TABLE attempt (
  log_id BIGINT NOT NULL REFERENCES log (log_id),
  number INTEGER NOT NULL,
  session_number INTEGER NOT NULL,
  question_file TEXT,
  question TEXT NOT NULL,
  question_lines TEXT NOT NULL,
  posed TEXT NOT NULL,
  posed_guessed INTEGER NOT NULL,
  solved TEXT,
  solved_guessed INTEGER,
  PRIMARY KEY (log_id, number),
  FOREIGN KEY (log_id, session_number) REFERENCES session (log_id, number)
) CLUSTERED;
CREATE TABLE answer (
  log_id BIGINT NOT NULL,
  attempt_number INTEGER NOT NULL,
  number INTEGER NOT NULL,
  at TEXT NOT NULL,
  at_guessed INTEGER NOT NULL,
  text TEXT NOT NULL,
  verdict TEXT NOT NULL,
  PRIMARY KEY (log_id, attempt_number, number),
  FOREIGN KEY (log_id, attempt_number) REFERENCES attempt (log_id, number)
) CLUSTERED;
CREATE TABLE help (
  log_id BIGINT NOT NULL,
  attempt_number INTEGER NOT NULL,
  number INTEGER NOT NULL,
  at TEXT NOT NULL,
  at_guessed INTEGER NOT NULL,
  PRIMARY KEY (log_id, attempt_number, number),
  FOREIGN KEY (log_id, attempt_number) REFERENCES attempt (log_id, number)
) CLUSTERED;
CREATE TABLE comment (
  log_id BIGINT NOT NULL,
  session_number INTEGER NOT NULL,
  attempt_number INTEGER NOT NULL,
  number INTEGER NOT NULL,
  at TEXT NOT NULL,
  at_guessed INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY (log_id, session_number, attempt_number, number),
  FOREIGN KEY (log_id, session_number) REFERENCES session (log_id, number)
) CLUSTERED;
CREATE INDEX session_exam ON session (exam_id);
CREATE INDEX attempt_question ON attempt (question);
CREATE INDEX log_student ON log (student_id);
)";

std::string Replaced(std::string sql, const std::string& word, const std::string& by) {
  for (std::size_t at = 0; (at = sql.find(word, at)) != std::string::npos; at += by.size())
    sql.replace(at, word.size(), by);
  return sql;
}

std::string InDialect(const char* sql, const ResultsDatabase& db) {
  return Replaced(Replaced(sql, " ID,", std::string(" ") + db.IdentityColumn() + ","), " CLUSTERED;",
                  std::string(db.ClusteredTable()) + ";");
}

// Version 2: a question's answers, help and comments packed as JSON lists in
// its attempt row, and a session's comments before any question in its row,
// so that storing a log writes a few rows and few pages; answer, help and
// comment stay as views with the columns of version 1. Only the keys are
// indexed: every other index cost collect a page for each log. Where "JSON" stands, the
// column type; where "PACK(...)" stands, the aggregate that makes the list
// of items, each a JSON array: [at, at_guessed, text, verdict] for an answer,
// [at, at_guessed] for help, [at, at_guessed, text] for a comment.
constexpr char kVersion2Tables[] = R"(
CREATE TABLE session_v2 (
  log_id BIGINT NOT NULL REFERENCES log (log_id),
  number INTEGER NOT NULL,
  exam_id BIGINT NOT NULL REFERENCES exam (exam_id),
  opening_line TEXT NOT NULL,
  opened TEXT NOT NULL,
  opened_guessed INTEGER NOT NULL,
  last_line TEXT NOT NULL,
  last_line_guessed INTEGER NOT NULL,
  comments_marked INTEGER NOT NULL,
  comments JSON NOT NULL,
  PRIMARY KEY (log_id, number)
);
CREATE TABLE attempt_v2 (
  log_id BIGINT NOT NULL REFERENCES log (log_id),
  number INTEGER NOT NULL,
  session_number INTEGER NOT NULL,
  question_file TEXT,
  question TEXT NOT NULL,
  question_lines TEXT NOT NULL,
  posed TEXT NOT NULL,
  posed_guessed INTEGER NOT NULL,
  solved TEXT,
  solved_guessed INTEGER,
  answers JSON NOT NULL,
  help JSON NOT NULL,
  comments JSON NOT NULL,
  PRIMARY KEY (log_id, number),
  FOREIGN KEY (log_id, session_number) REFERENCES session_v2 (log_id, number)
);
INSERT INTO session_v2 SELECT s.log_id, s.number, s.exam_id, s.opening_line, s.opened, s.opened_guessed, s.last_line,
  s.last_line_guessed, s.comments_marked,
  COALESCE((SELECT PACK(ARRAY(c.at, c.at_guessed, c.text) ORDER BY c.number) FROM comment c
            WHERE c.log_id = s.log_id AND c.session_number = s.number AND c.attempt_number = 0), EMPTY)
FROM session s;
INSERT INTO attempt_v2 SELECT a.log_id, a.number, a.session_number, a.question_file, a.question, a.question_lines,
  a.posed, a.posed_guessed, a.solved, a.solved_guessed,
  COALESCE((SELECT PACK(ARRAY(x.at, x.at_guessed, x.text, x.verdict)
                        ORDER BY x.number) FROM answer x
            WHERE x.log_id = a.log_id AND x.attempt_number = a.number), EMPTY),
  COALESCE((SELECT PACK(ARRAY(h.at, h.at_guessed) ORDER BY h.number) FROM help h
            WHERE h.log_id = a.log_id AND h.attempt_number = a.number), EMPTY),
  COALESCE((SELECT PACK(ARRAY(c.at, c.at_guessed, c.text) ORDER BY c.number) FROM comment c
            WHERE c.log_id = a.log_id AND c.attempt_number = a.number), EMPTY)
FROM attempt a;
DROP TABLE answer;
DROP TABLE help;
DROP TABLE comment;
DROP TABLE attempt;
DROP TABLE session;
ALTER TABLE session_v2 RENAME TO session;
ALTER TABLE attempt_v2 RENAME TO attempt;
DROP INDEX IF EXISTS log_student;
)";

// The lists read back as the rows of version 1.
constexpr char kVersion2SqliteViews[] = R"(
CREATE VIEW answer AS SELECT a.log_id, a.number AS attempt_number, j.key + 1 AS number,
  json_extract(j.value, '$[0]') AS at, json_extract(j.value, '$[1]') AS at_guessed,
  json_extract(j.value, '$[2]') AS text, json_extract(j.value, '$[3]') AS verdict
FROM attempt a, json_each(a.answers) j;
CREATE VIEW help AS SELECT a.log_id, a.number AS attempt_number, j.key + 1 AS number,
  json_extract(j.value, '$[0]') AS at, json_extract(j.value, '$[1]') AS at_guessed
FROM attempt a, json_each(a.help) j;
CREATE VIEW comment AS
SELECT s.log_id, s.number AS session_number, 0 AS attempt_number, j.key + 1 AS number,
  json_extract(j.value, '$[0]') AS at, json_extract(j.value, '$[1]') AS at_guessed,
  json_extract(j.value, '$[2]') AS text
FROM session s, json_each(s.comments) j
UNION ALL
SELECT a.log_id, a.session_number, a.number, j.key + 1, json_extract(j.value, '$[0]'),
  json_extract(j.value, '$[1]'), json_extract(j.value, '$[2]')
FROM attempt a, json_each(a.comments) j;
)";

constexpr char kVersion2PostgresViews[] = R"(
CREATE VIEW answer AS SELECT a.log_id, a.number AS attempt_number, j.number::INTEGER AS number,
  j.value ->> 0 AS at, (j.value ->> 1)::INTEGER AS at_guessed,
  j.value ->> 2 AS text, j.value ->> 3 AS verdict
FROM attempt a, jsonb_array_elements(a.answers) WITH ORDINALITY AS j (value, number);
CREATE VIEW help AS SELECT a.log_id, a.number AS attempt_number, j.number::INTEGER AS number,
  j.value ->> 0 AS at, (j.value ->> 1)::INTEGER AS at_guessed
FROM attempt a, jsonb_array_elements(a.help) WITH ORDINALITY AS j (value, number);
CREATE VIEW comment AS
SELECT s.log_id, s.number AS session_number, 0 AS attempt_number, j.number::INTEGER AS number,
  j.value ->> 0 AS at, (j.value ->> 1)::INTEGER AS at_guessed, j.value ->> 2 AS text
FROM session s, jsonb_array_elements(s.comments) WITH ORDINALITY AS j (value, number)
UNION ALL
SELECT a.log_id, a.session_number, a.number, j.number::INTEGER, j.value ->> 0,
  (j.value ->> 1)::INTEGER, j.value ->> 2
FROM attempt a, jsonb_array_elements(a.comments) WITH ORDINALITY AS j (value, number);
)";

std::string Version2(const ResultsDatabase& db) {
  const bool server = db.Dialect() == SqlDialect::Postgres;
  std::string sql = Replaced(kVersion2Tables, " JSON NOT NULL", server ? " JSONB NOT NULL" : " TEXT NOT NULL");
  // SQLite before 3.44 has no ORDER BY in an aggregate: its rows come in the order of the primary key anyway.
  if (!server)
    for (const char* by : {" ORDER BY c.number)", " ORDER BY x.number)", " ORDER BY h.number)"})
      sql = Replaced(sql, by, ")");
  sql = Replaced(sql, "PACK(", server ? "jsonb_agg(" : "json_group_array(");
  sql = Replaced(sql, "ARRAY(", server ? "jsonb_build_array(" : "json_array(");
  sql = Replaced(sql, "EMPTY)", server ? "'[]'::JSONB)" : "'[]')");
  return sql + (server ? kVersion2PostgresViews : kVersion2SqliteViews);
}

// Migration N brings version N to N + 1.
std::string Migration(int version, const ResultsDatabase& db) {
  return version == 0 ? InDialect(kVersion1, db) : Version2(db);
}

std::string Why(const ResultsDatabase& db, const std::string& doing) { return doing + ": " + db.FaultText(); }

// The version the database holds; nothing when it can't be read.
std::optional<int> StoredVersion(ResultsDatabase& db) {
  std::vector<SqlRow> rows;
  if (!db.Run("SELECT version FROM results_schema", {}, &rows)) return std::nullopt;
  return rows.empty() || !rows[0][0] ? 0 : std::stoi(*rows[0][0]);
}

std::string Newer(int version) {
  return "the results database has schema version " + std::to_string(version) +
         ", made by a newer exam-admin; this one knows up to version " + std::to_string(kResultsSchemaVersion);
}

}  // namespace

std::string MigrateResults(ResultsDatabase& db, int wanted) {
  if (!db.Begin()) return Why(db, "cannot begin the schema's transaction");
  // Two collects opening a fresh database at once migrate it once.
  if (!db.LockName("results schema") ||
      !db.Script("CREATE TABLE IF NOT EXISTS results_schema (version INTEGER NOT NULL)")) {
    db.Rollback();
    return Why(db, "cannot read the schema version");
  }
  const std::optional<int> stored = StoredVersion(db);
  if (!stored) {
    db.Rollback();
    return Why(db, "cannot read the schema version");
  }
  if (*stored > kResultsSchemaVersion) {
    db.Rollback();
    return Newer(*stored);
  }
  for (int version = *stored; version < wanted; ++version)
    if (!db.Script(Migration(version, db))) {
      db.Rollback();
      return Why(db, "cannot bring the schema to version " + std::to_string(version + 1));
    }
  if (*stored < wanted) {
    const bool written = *stored == 0
                             ? db.Run("INSERT INTO results_schema (version) VALUES ($1)", {std::to_string(wanted)})
                             : db.Run("UPDATE results_schema SET version = $1", {std::to_string(wanted)});
    if (!written) {
      db.Rollback();
      return Why(db, "cannot record the schema version");
    }
  }
  if (!db.Commit()) return Why(db, "cannot commit the schema");
  return "";
}

std::string CheckResultsVersion(ResultsDatabase& db) {
  const std::optional<int> stored = StoredVersion(db);
  if (!stored || *stored == 0) return "no collected results in this database (exam-admin collect makes them)";
  if (*stored > kResultsSchemaVersion) return Newer(*stored);
  if (*stored < kResultsSchemaVersion)
    return "the results database has schema version " + std::to_string(*stored) +
           "; exam-admin collect brings it to version " + std::to_string(kResultsSchemaVersion);
  return "";
}
