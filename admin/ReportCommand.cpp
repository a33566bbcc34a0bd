#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "admin/GradeLogFiles.h"
#include "admin/ReportWriter.h"
#include "admin/ResultsReader.h"
#include "admin/StandardInputCopy.h"
#include "gradelog/GradeLogReading.h"

namespace {

constexpr char kReportUsage[] =
    "exam-admin report [--format table|csv|json|html] [--by student|question] [--since YYYY-MM-DD] [-r] PATH...   "
    "(reads grade logs, .GDX or "
    ".GD$, or the logs in directories; -r also walks subdirectories; writes nothing)\n"
    "exam-admin report --db URL [--format table|csv|json|html|gradebook] [--by student|question] [--exam LABEL] "
    "[--since YYYY-MM-DD] [--student NAME|ID] [--question TEXT]   (reads what collect stored)";
constexpr int kDefaultWidth = 80;

// The terminal's width, else $COLUMNS, else 80.
int OutputWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    const int value = std::atoi(columns);
    if (value > 0) return value;
  }
  return kDefaultWidth;
}

// The copy of standard input is shown as "-", as it was given.
void ShowCopyAsStandardInput(std::vector<std::string>& messages, const std::string& copyPath) {
  for (std::string& message : messages)
    if (message.starts_with(copyPath + ":")) message.replace(0, copyPath.size(), "-");
}

}  // namespace

int RunReport(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed =
      ParseArgs(args, {"--format", "--since", "--by", "--db", "--exam", "--student", "--question"}, {"-r"});
  if (!parsed) return UsageError(kReportUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kReportUsage)) return *answered;
  // Stored results are chosen by the filters, the logs by the operands.
  const std::optional<std::string> db = parsed->Option("--db");
  if (const std::optional<int> refused = RefuseOperandCount(*parsed, db ? 0 : 1, db ? 0 : SIZE_MAX, kReportUsage))
    return *refused;
  if (db && parsed->Option("-r"))
    return UsageError(kReportUsage, "-r walks the operands' directories; --db takes none");
  for (const char* filter : {"--exam", "--student", "--question"})
    if (!db && parsed->Option(filter))
      return UsageError(kReportUsage, std::string(filter) + " chooses among stored results: it needs --db");
  const std::map<std::string, ReportFormat> formats = {{"table", ReportFormat::Table},
                                                       {"csv", ReportFormat::Csv},
                                                       {"json", ReportFormat::Json},
                                                       {"html", ReportFormat::Html}};
  const std::map<std::string, ReportGrouping> groupings = {{"student", ReportGrouping::Student},
                                                           {"question", ReportGrouping::Question}};
  const std::string formatName = parsed->Option("--format").value_or(isatty(STDOUT_FILENO) ? "table" : "csv");
  const bool gradebook = db && formatName == "gradebook";
  const auto format = formats.find(formatName);
  if (format == formats.end() && !gradebook)
    return UsageError(
        kReportUsage,
        InvalidValue("--format", formatName, db ? "table, csv, json, html or gradebook" : "table, csv, json or html"));
  const std::string groupingName = parsed->Option("--by").value_or("student");
  const auto grouping = groupings.find(groupingName);
  if (grouping == groupings.end())
    return UsageError(kReportUsage, InvalidValue("--by", groupingName, "student or question"));
  if (gradebook && parsed->Option("--by"))
    return UsageError(kReportUsage, "the gradebook has one row per student: --by does not apply to it");
  std::int64_t since = INT64_MIN;
  if (const std::optional<std::string> date = parsed->Option("--since")) {
    const std::optional<std::int64_t> start = DayStart(*date);
    if (!start) return UsageError(kReportUsage, InvalidValue("--since", *date, "a date YYYY-MM-DD"));
    since = *start;
  }
  if (db) {
    const ResultsFilter filter{parsed->Option("--exam"), since == INT64_MIN ? std::nullopt : std::optional(since),
                               parsed->Option("--student"), parsed->Option("--question")};
    if (gradebook) return GradebookFromDatabase(*db, filter.exam);
    return ReportFromDatabase(*db, filter, format->second, grouping->second, OutputWidth());
  }

  // A log on standard input is read as encoded when it begins as an encoded file does.
  StandardInputCopy standardInput;
  std::vector<std::string> paths;
  std::string copyPath;
  for (const std::string& operand : parsed->operands) {
    const bool encoded = operand == "-" && standardInput.Bytes() && standardInput.Bytes()->starts_with("begin ");
    paths.push_back(standardInput.PathFor(operand, encoded ? "-.GDX" : "-.GD$"));
    if (operand == "-") copyPath = paths.back();
  }
  // The writer starts at the first log read: where none could be read there is nothing to show, not even a header.
  std::unique_ptr<ReportWriter> writer;
  const auto writerNow = [&]() -> ReportWriter& {
    if (!writer) writer = MakeReportWriter(format->second, grouping->second, OutputWidth(), stdout);
    return *writer;
  };
  std::vector<std::string> messages;
  bool damaged = false;
  // Each log is read, judged and handed on; its bytes go before the next is read.
  CollectedLogs collected = ForEachGradeLog(paths, parsed->Option("-r").has_value(), [&](GradeLogSource&& source) {
    if (!copyPath.empty() && source.path == copyPath) source.path = "-";
    StudentReport report{source.student, source.path, ReadGradeLogBytes(source.bytes, since)};
    source.bytes = std::string();
    for (const LogFault& fault : report.log.faults)
      messages.push_back(source.path + ":" + std::to_string(fault.line) + ": error: " + fault.text);
    damaged = damaged || !report.log.faults.empty();
    for (const LogFault& rebuilt : report.log.rebuilt)
      messages.push_back(source.path + ":" + std::to_string(rebuilt.line) + ": warning: " + rebuilt.text);
    for (const LogSession& session : report.log.sessions)
      if (!session.commentsMarked)
        messages.push_back(source.path + ": warning: the session opened " + MomentText(session.opened.minutes) +
                           " was written before comments were marked: its comments cannot be told from "
                           "the program's lines");
    ReportWriter& out = writerNow();
    if (!report.log.sessions.empty() || since == INT64_MIN) out.Add(ResultsOf(std::move(report), out.ReadsVerdicts()));
  });
  collected.messages.insert(collected.messages.end(), messages.begin(), messages.end());
  if (!copyPath.empty()) ShowCopyAsStandardInput(collected.messages, copyPath);
  for (const std::string& message : collected.messages) std::fprintf(stderr, "%s\n", message.c_str());

  const int status = collected.unreadable ? kNoInputExit : (collected.damaged || damaged) ? kDataExit : 0;
  if (!writer && status != 0) return status;
  writerNow().Finish();
  return status;
}
