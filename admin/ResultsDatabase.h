#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One small interface over the SQLite file and the PostgreSQL server that
// collected results go into. Statements are written once for both: "$1",
// "$2"... stand for the values, which are always bound, never spliced in.

using SqlValue = std::optional<std::string>;  // nothing is NULL
using SqlRow = std::vector<SqlValue>;

struct SqlStatement {
  std::string sql;
  std::vector<SqlValue> values;
};

enum class SqlDialect { Sqlite, Postgres };

enum class DatabaseFault {
  None,
  Unreachable,  // no server, or the connection broke
  Busy,         // another writer held the database past the wait
  CannotCreate,
  Refused,  // the statement or the data was refused
};

class ResultsDatabase {
 public:
  virtual ~ResultsDatabase() = default;

  // One statement with $N bound to `values[N-1]`; its rows, when it gives any.
  virtual bool Run(const std::string& sql, const std::vector<SqlValue>& values, std::vector<SqlRow>* rows) = 0;
  bool Run(const std::string& sql, const std::vector<SqlValue>& values = {}) { return Run(sql, values, nullptr); }
  // One after the other, stopping at the first that fails; the rows of each.
  // A server gets them all at once, without waiting for each answer.
  virtual bool RunAll(const std::vector<SqlStatement>& statements, std::vector<std::vector<SqlRow>>* rows) {
    if (rows) rows->assign(statements.size(), {});
    for (std::size_t i = 0; i < statements.size(); ++i)
      if (!Run(statements[i].sql, statements[i].values, rows ? &(*rows)[i] : nullptr)) return false;
    return true;
  }
  // Several statements without values (the schema's scripts).
  virtual bool Script(const std::string& sql) = 0;
  // A transaction that writes; the first write lock is taken at once.
  virtual const char* BeginText() const = 0;
  bool Begin() { return Script(BeginText()); }
  bool Commit() { return Script("COMMIT"); }
  virtual void Rollback() = 0;
  // The statement that takes a lock on $1, held until the transaction ends,
  // so that two collects of one log take turns; empty where the transaction
  // itself holds the whole database.
  virtual const char* LockText() const = 0;
  bool LockName(const std::string& name) { return *LockText() == 0 || Run(LockText(), {name}); }
  // Where the two speak SQL differently (JSON, above all).
  virtual SqlDialect Dialect() const = 0;
  // The column type of a generated row number.
  virtual const char* IdentityColumn() const = 0;
  // What follows a table's definition to keep its rows in the order of its primary key.
  virtual const char* ClusteredTable() const = 0;

  DatabaseFault Fault() const { return fault_; }
  const std::string& FaultText() const { return faultText_; }

 protected:
  bool Failed(DatabaseFault fault, std::string text) {
    fault_ = fault;
    faultText_ = std::move(text);
    return false;
  }
  void Cleared() {
    fault_ = DatabaseFault::None;
    faultText_.clear();
  }

 private:
  DatabaseFault fault_ = DatabaseFault::None;
  std::string faultText_;
};

// Where results go when --db is not given: a file in the current directory.
inline constexpr char kDefaultResultsFile[] = "exam-results.sqlite";

// "postgresql://..." or "postgres://..." names a server; anything else is a SQLite file.
bool IsServerUrl(const std::string& url);
// The URL as it may be shown: a password in it replaced by "***".
std::string ShownUrl(const std::string& url);

struct OpenedDatabase {
  std::unique_ptr<ResultsDatabase> database;
  DatabaseFault fault = DatabaseFault::None;
  std::string text;  // why it did not open; never holds a password
};
// `create`: a missing SQLite file is made (collect); otherwise it is an error (report).
OpenedDatabase OpenResultsDatabase(const std::string& url, bool create);

std::unique_ptr<ResultsDatabase> OpenSqliteResults(const std::string& path, bool create, std::string& error,
                                                   DatabaseFault& fault);
// `writing`: the connection of a collect.
std::unique_ptr<ResultsDatabase> OpenPostgresResults(const std::string& url, std::string& error, DatabaseFault& fault,
                                                     bool writing = false);
