#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "admin/GradeLogFiles.h"
#include "admin/LogReadAhead.h"
#include "admin/LogStorer.h"
#include "admin/ResultsDatabase.h"
#include "admin/ResultsSchema.h"
#include "admin/ResultsStore.h"
#include "admin/Roster.h"
#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/UniqueFd.h"
#include "gradelog/GradeLogReading.h"

namespace {

constexpr char kCollectUsage[] =
    "exam-admin collect [--db URL] [--exam LABEL] [--roster FILE.csv] [-r] PATH...   (stores the grade logs in a "
    "database: a SQLite file, exam-results.sqlite in the current directory unless --db names another, or a "
    "postgresql:// server; -r also walks subdirectories; writes nothing in the seat directories)";
constexpr int kUnavailableExit = EX_UNAVAILABLE;  // 69: the server can't be reached
constexpr int kBusyExit = EX_TEMPFAIL;            // 75: another writer held the database
constexpr std::size_t kMaxRosterBytes = std::size_t{16} << 20;
// Enough to keep a server busy with one room's logs; few beside the hundred connections it takes by default.
constexpr int kServerConnections = 8;

int ExitFor(DatabaseFault fault) {
  switch (fault) {
    case DatabaseFault::Unreachable:
      return kUnavailableExit;
    case DatabaseFault::Busy:
      return kBusyExit;
    default:
      return kCantCreateExit;
  }
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

struct Tally {
  std::size_t added = 0;
  std::size_t grown = 0;
  std::size_t unchanged = 0;
  std::size_t versions = 0;
  std::size_t absent = 0;
  std::size_t Stored() const { return added + grown + unchanged + versions; }
};

std::optional<Roster> LoadRoster(const std::string& path, int& exit) {
  const UniqueFd fd = OpenRegularFile(path, O_RDONLY);
  std::string bytes;
  if (!fd.valid() || !ReadAll(fd.get(), bytes, kMaxRosterBytes)) {
    std::fprintf(stderr, "%s: error: cannot read the roster: %s\n", path.c_str(), std::strerror(errno));
    exit = kNoInputExit;
    return std::nullopt;
  }
  Roster roster = ReadRoster(bytes, path);
  for (const std::string& error : roster.errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!roster.errors.empty()) {
    exit = kDataExit;
    return std::nullopt;
  }
  return roster;
}

std::string Summary(const Tally& t, const std::string& db) {
  return "collected " + std::to_string(t.Stored()) + " logs into " + db + ": " + std::to_string(t.added) + " new, " +
         std::to_string(t.grown) + " grown, " + std::to_string(t.unchanged) + " unchanged, " +
         std::to_string(t.versions) + " new versions" + (t.absent ? ", " + std::to_string(t.absent) + " absent" : "");
}

}  // namespace

int RunCollect(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--db", "--exam", "--roster"}, {"-r"});
  if (!parsed) return UsageError(kCollectUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kCollectUsage)) return *answered;
  if (parsed->operands.empty()) return UsageError(kCollectUsage);
  const std::string url = parsed->Option("--db").value_or(kDefaultResultsFile);
  const std::optional<std::string> exam = parsed->Option("--exam");
  if (exam && exam->empty()) return UsageError(kCollectUsage);

  std::optional<Roster> roster;
  if (const std::optional<std::string> rosterPath = parsed->Option("--roster")) {
    int exit = 0;
    roster = LoadRoster(*rosterPath, exit);
    if (!roster) return exit;
  }

  OpenedDatabase opened = OpenResultsDatabase(url, true);
  if (!opened.database) {
    std::fprintf(stderr, "error: %s\n", opened.text.c_str());
    return ExitFor(opened.fault);
  }
  ResultsDatabase& db = *opened.database;
  if (const std::string why = MigrateResults(db); !why.empty()) {
    std::fprintf(stderr, "error: %s: %s\n", ShownUrl(url).c_str(), why.c_str());
    return db.Fault() == DatabaseFault::None ? kDataExit : ExitFor(db.Fault());
  }

  const std::string host = HostName();
  LogStorer first(db, roster ? &*roster : nullptr, exam);
  // With a roster every log is read, so that each is linked to its student.
  if (!roster && !first.Writer().LoadMarks(host)) {
    std::fprintf(stderr, "error: %s: cannot read what was collected before: %s\n", ShownUrl(url).c_str(),
                 db.FaultText().c_str());
    return ExitFor(db.Fault());
  }
  ResultsWriter& marks = first.Writer();
  const auto known = [&marks, &roster](const std::string& mark) { return !roster && marks.Knows(mark); };
  LogReadAhead logs(parsed->operands, parsed->Option("-r").has_value(), host, known);

  // A server takes logs over several connections at once, each log still a transaction of its own.
  std::vector<std::unique_ptr<ResultsDatabase>> connections;
  std::vector<std::unique_ptr<LogStorer>> storers;
  if (IsServerUrl(url))
    for (int i = 1; i < kServerConnections; ++i) {
      OpenedDatabase more = OpenResultsDatabase(url, true);
      if (!more.database) break;
      connections.push_back(std::move(more.database));
      storers.push_back(std::make_unique<LogStorer>(*connections.back(), roster ? &*roster : nullptr, exam));
    }
  std::optional<StoringTogether> together;
  if (!storers.empty()) {
    std::vector<LogStorer*> all{&first};
    for (const auto& storer : storers) all.push_back(storer.get());
    together.emplace(all, logs);
  }
  const auto next = [&]() -> std::optional<LogStoring> {
    if (together) return together->Next();
    std::optional<ReadLog> read = logs.Next();
    if (!read) return std::nullopt;
    LogStoring storing = first.Store(*read);
    logs.Done(std::move(*read));
    return storing;
  };

  Tally tally;
  bool damaged = false;
  std::set<std::pair<std::string, std::string>> present;  // seat and last name
  while (std::optional<LogStoring> stored = next()) {
    for (const std::string& message : stored->messages) std::fprintf(stderr, "%s\n", message.c_str());
    damaged = damaged || stored->damaged;
    if (stored->present) present.insert(*stored->present);
    switch (stored->outcome) {
      case StoredLog::Unchanged:
        ++tally.unchanged;
        break;
      case StoredLog::New:
        ++tally.added;
        break;
      case StoredLog::Grown:
        ++tally.grown;
        break;
      case StoredLog::NewVersion:
        ++tally.versions;
        break;
      case StoredLog::Failed: {
        logs.Stop();
        const DatabaseFault fault = stored->fault;
        const char* what = fault == DatabaseFault::Unreachable ? "the results server stopped answering"
                           : fault == DatabaseFault::Busy      ? "the results database stayed busy"
                                                               : "the results database refused the log";
        std::fprintf(stderr,
                     "error: %s while %s was stored: nothing of that log is stored, the %zu logs before it are; run "
                     "exam-admin collect again to complete (%s)\n",
                     what, stored->path.c_str(), tally.Stored(), stored->faultText.c_str());
        std::printf("%s\n", Summary(tally, ShownUrl(url)).c_str());
        return ExitFor(fault);
      }
    }
  }
  const CollectedLogs& walked = logs.Walked();
  for (const std::string& message : walked.messages) std::fprintf(stderr, "%s\n", message.c_str());
  if (roster)
    for (const auto& [key, row] : roster->rows)
      if (!present.contains(key)) {
        ++tally.absent;
        std::fprintf(stderr, "info: %s:%zu: absent: %s in %s (%s, %s) has no grade log\n",
                     parsed->Option("--roster")->c_str(), row.line, row.lastName.c_str(), row.seat.c_str(),
                     row.student.id.c_str(), row.student.fullName.c_str());
      }
  std::printf("%s\n", Summary(tally, ShownUrl(url)).c_str());
  if (std::fflush(stdout) != 0) return kIoErrorExit;
  return walked.unreadable ? kNoInputExit : walked.damaged || damaged ? kDataExit : 0;
}
