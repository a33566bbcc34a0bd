#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <vector>

#include "admin/ResultsDatabase.h"
#include "admin/SqliteBatchedWal.h"

namespace {

// Long enough for another room's collect to finish the log it holds.
constexpr int kBusyWaitMs = 60000;
constexpr int kRetryMs = 10;

class SqliteResults final : public ResultsDatabase {
 public:
  explicit SqliteResults(sqlite3* db) : db_(db) {}
  ~SqliteResults() override {
    for (auto& [sql, prepared] : statements_) sqlite3_finalize(prepared.statement);
    sqlite3_close(db_);
  }
  SqliteResults(const SqliteResults&) = delete;
  SqliteResults& operator=(const SqliteResults&) = delete;

  bool Run(const std::string& sql, const std::vector<SqlValue>& values, std::vector<SqlRow>* rows) override {
    const Statement* prepared = Prepared(sql);
    if (prepared == nullptr) return false;
    sqlite3_stmt* statement = prepared->statement;
    for (std::size_t i = 0; i < values.size() && i < prepared->slots.size(); ++i) {
      const int index = prepared->slots[i];
      if (index == 0) continue;
      // The values outlive the statement's run: the bindings are cleared before this returns.
      const int bound = values[i] ? sqlite3_bind_text(statement, index, values[i]->data(),
                                                      static_cast<int>(values[i]->size()), SQLITE_STATIC)
                                  : sqlite3_bind_null(statement, index);
      if (bound != SQLITE_OK) {
        sqlite3_clear_bindings(statement);
        return Fail(bound);
      }
    }
    int step = 0;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      if (rows == nullptr) continue;
      SqlRow row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        if (text == nullptr)
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
      }
      rows->push_back(std::move(row));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (step != SQLITE_DONE) return Fail(step);
    Cleared();
    return true;
  }

  bool Script(const std::string& sql) override {
    char* message = nullptr;
    const int status = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    return status == SQLITE_OK || Fail(status);
  }

  // IMMEDIATE: the write lock at the start, so that two writers never both read and then both try to write.
  const char* BeginText() const override { return "BEGIN IMMEDIATE"; }
  void Rollback() override {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  const char* LockText() const override { return ""; }  // the write lock is the whole file's
  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  const char* IdentityColumn() const override { return "INTEGER PRIMARY KEY"; }
  const char* ClusteredTable() const override { return " WITHOUT ROWID"; }

 private:
  struct Statement {
    sqlite3_stmt* statement = nullptr;
    std::vector<int> slots;  // the SQLite parameter that $N is, at N - 1; 0 where $N is not used
  };

  const Statement* Prepared(const std::string& sql) {
    const auto found = statements_.find(sql);
    if (found != statements_.end()) return &found->second;
    Statement prepared;
    const int status = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &prepared.statement, nullptr);
    if (status != SQLITE_OK) {
      Fail(status);
      return nullptr;
    }
    // "$N" is a named parameter to SQLite, numbered where it first stands: found by its name once.
    const int count = sqlite3_bind_parameter_count(prepared.statement);
    for (int index = 1; index <= count; ++index) {
      const char* name = sqlite3_bind_parameter_name(prepared.statement, index);
      if (name == nullptr || name[0] != '$') continue;
      const auto number = static_cast<std::size_t>(std::strtoul(name + 1, nullptr, 10));
      if (number == 0) continue;
      if (prepared.slots.size() < number) prepared.slots.resize(number, 0);
      prepared.slots[number - 1] = index;
    }
    return &statements_.emplace(sql, prepared).first->second;
  }

  bool Fail(int status) {
    const int primary = status & 0xFF;
    const DatabaseFault fault =
        primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? DatabaseFault::Busy
        : primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_FULL || primary == SQLITE_IOERR
            ? DatabaseFault::CannotCreate
            : DatabaseFault::Refused;
    return Failed(fault, sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  std::unordered_map<std::string, Statement> statements_;
};

}  // namespace

std::unique_ptr<ResultsDatabase> OpenSqliteResults(const std::string& path, bool create, std::string& error,
                                                   DatabaseFault& fault) {
  struct stat info {};
  if (!create && stat(path.c_str(), &info) != 0) {
    fault = DatabaseFault::Unreachable;
    error = "no results database " + path;
    return nullptr;
  }
  sqlite3* db = nullptr;
  // NOMUTEX: a connection is only ever used by the thread that opened it.
  const int flags =
      SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, BatchedWalVfs()) != SQLITE_OK) {
    fault = DatabaseFault::CannotCreate;
    error = "cannot open the results database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyWaitMs);
  // The write-ahead log keeps a killed collect's transaction out of the file;
  // NORMAL gives up only the last commits at a power cut, which the next collect redoes.
  char* message = nullptr;
  // Turning a fresh file to WAL takes its lock without the busy wait: two collects starting at once take turns here.
  int status = SQLITE_BUSY;
  for (int waited = 0; (status & 0xFF) == SQLITE_BUSY && waited < kBusyWaitMs; waited += kRetryMs) {
    sqlite3_free(message);
    message = nullptr;
    status = sqlite3_exec(db,
                          "PRAGMA page_size=1024; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=16384; PRAGMA "
                          "synchronous=NORMAL; PRAGMA foreign_keys=ON",
                          nullptr, nullptr, &message);
    if ((status & 0xFF) == SQLITE_BUSY) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
  if (status != SQLITE_OK) {
    const int primary = status & 0xFF;
    fault = primary == SQLITE_BUSY ? DatabaseFault::Busy : DatabaseFault::CannotCreate;
    error = "cannot use the results database " + path + ": " + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return std::make_unique<SqliteResults>(db);
}
