#include "admin/ReportFormats.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "admin/CsvText.h"
#include "admin/FileNameText.h"
#include "admin/JsonText.h"
#include "admin/ReportText.h"
#include "admin/TableText.h"
#include "textutil/Cp437.h"

namespace {

constexpr char kGuessMark = '~';

std::string Moment(const LogMoment& at) { return MomentText(at.minutes) + (at.guessed ? kGuessMark : ' '); }

// The time alone when it falls on the day of `day`, else date and time.
std::string MomentAfter(const LogMoment& at, const LogMoment& day) {
  const std::string text = MomentText(at.minutes);
  const bool sameDay = text.substr(0, 10) == MomentText(day.minutes).substr(0, 10);
  return (sameDay ? text.substr(11) : text.substr(5)) + (at.guessed ? kGuessMark : ' ');
}

std::string Duration(std::int64_t minutes) {
  return std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60);
}

std::string JoinedTexts(const std::vector<LoggedText>& texts, std::string (*show)(std::string_view),
                        const char* separator) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i == 0 ? "" : separator) + show(texts[i].text);
  return joined;
}

bool AnyGuessed(const QuestionAttempt& a) {
  bool guessed = a.posed.guessed || (a.solved && a.solved->guessed);
  for (const LoggedText& t : a.answers) guessed = guessed || t.at.guessed;
  for (const LoggedText& t : a.comments) guessed = guessed || t.at.guessed;
  return guessed;
}

bool AllMarked(const ReadGradeLog& log) {
  return std::all_of(log.sessions.begin(), log.sessions.end(), [](const LogSession& s) { return s.commentsMarked; });
}

// --- CSV

void PrintCsvRow(std::FILE* out, const std::vector<std::string>& fields) { Print(out, CsvRow(fields)); }

// --- JSON, appended to one text

// {"at": ..., "guessed": ...} without its closing brace.
void AppendJsonMomentFields(std::string& out, const LogMoment& at) {
  out += R"({"at": ")" + MomentText(at.minutes, 'T') + R"(", "guessed": )" + (at.guessed ? "true" : "false");
}

void AppendJsonMoment(std::string& out, const LogMoment& at) {
  AppendJsonMomentFields(out, at);
  out += '}';
}

// A list with one item a line, `indent` being the list's own.
template <class Item, class Append>
void AppendJsonList(std::string& out, const std::vector<Item>& items, const std::string& indent, Append append) {
  if (items.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += indent + "  ";
    append(items[i], i);
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  out += indent + "]";
}

void AppendJsonTexts(std::string& out, const std::vector<LoggedText>& texts, const std::string& indent) {
  AppendJsonList(out, texts, indent, [&](const LoggedText& t, std::size_t) {
    AppendJsonMomentFields(out, t.at);
    out += ", \"text\": ";
    AppendJsonString(out, t.text);
    out += '}';
  });
}

void AppendJsonSession(std::string& out, const LogSession& s, const std::string& in) {
  out += "{\n" + in + "\"opened\": ";
  AppendJsonMoment(out, s.opened);
  out += ",\n" + in + "\"dateText\": ";
  AppendJsonString(out, s.dateText);
  out += ",\n" + in + "\"lastLine\": ";
  AppendJsonMoment(out, s.lastLine);
  out += ",\n" + in + "\"commentsMarked\": " + (s.commentsMarked ? "true" : "false");
  out += ",\n" + in + "\"comments\": ";
  AppendJsonTexts(out, s.comments, in);
}

void AppendJsonAttempt(std::string& out, const QuestionAttempt& a, std::size_t number, const std::string& in) {
  out += "{\n" + in + "\"number\": " + std::to_string(number) + ",\n" + in +
         "\"session\": " + std::to_string(a.session + 1) + ",\n" + in + "\"question\": ";
  AppendJsonString(out, a.question);
  out += ",\n" + in + "\"questionFile\": ";
  if (a.questionFile.empty())
    out += "null";
  else
    AppendJsonString(out, a.questionFile);
  out += ",\n" + in + "\"posed\": ";
  AppendJsonMoment(out, a.posed);
  out += ",\n" + in + "\"answers\": ";
  AppendJsonTexts(out, a.answers, in);
  out += ",\n" + in + "\"solved\": ";
  if (a.solved)
    AppendJsonMoment(out, *a.solved);
  else
    out += "null";
  out += ",\n" + in + "\"helpRequests\": " + std::to_string(a.helpRequests) + ",\n" + in + "\"comments\": ";
  AppendJsonTexts(out, a.comments, in);
}

void AppendJsonLog(std::string& out, const StudentReport& r) {
  const std::string in = "    ";
  const std::string inner = in + "    ";
  const StudentTotals t = TotalsOf(r.log);
  out += "{\n" + in + "\"student\": ";
  AppendJsonUtf8String(out, StudentNameText(r.student));
  out += ",\n" + in + "\"path\": ";
  AppendJsonUtf8String(out, FileNameText(r.path));
  out += ",\n" + in + R"("totals": {"sessions": )" + std::to_string(t.sessions) +
         ", \"questionsPosed\": " + std::to_string(t.posed) + ", \"solved\": " + std::to_string(t.solved) +
         ", \"answers\": " + std::to_string(t.answers) + ", \"minutes\": " + std::to_string(t.minutes) + "},\n";
  out += in + "\"sessions\": ";
  AppendJsonList(out, r.log.sessions, in, [&](const LogSession& s, std::size_t) {
    AppendJsonSession(out, s, inner);
    out += "\n" + in + "  }";
  });
  out += ",\n" + in + "\"attempts\": ";
  AppendJsonList(out, r.log.attempts, in, [&](const QuestionAttempt& a, std::size_t i) {
    AppendJsonAttempt(out, a, i + 1, inner);
    out += "\n" + in + "  }";
  });
  out += "\n  }";
}

}  // namespace

StudentTotals TotalsOf(const ReadGradeLog& log) {
  StudentTotals totals;
  totals.sessions = log.sessions.size();
  totals.posed = log.attempts.size();
  for (const QuestionAttempt& a : log.attempts) {
    totals.solved += a.solved ? 1 : 0;
    totals.answers += a.answers.size();
  }
  if (!log.sessions.empty()) {
    std::int64_t last = 0;
    for (const LogSession& s : log.sessions) last = std::max(last, s.lastLine.minutes);
    totals.minutes = last - log.sessions.front().opened.minutes;
  }
  return totals;
}

bool PrintTableLog(const StudentReport& report, int width, std::FILE* out) {
  constexpr std::size_t kIndent = 2;
  constexpr std::size_t kGap = 1;
  constexpr std::size_t kNumber = 3;
  constexpr std::size_t kHelp = 4;
  constexpr std::size_t kComments = 8;
  // As wide as the student's widest time: with a date only where it is not the day of the row.
  std::size_t posedWidth = std::string("Posed").size();
  std::size_t solvedWidth = std::string("Solved").size();
  for (const QuestionAttempt& a : report.log.attempts) {
    posedWidth = std::max(posedWidth, MomentAfter(a.posed, report.log.sessions[a.session].opened).size());
    if (a.solved) solvedWidth = std::max(solvedWidth, MomentAfter(*a.solved, a.posed).size());
  }
  const std::size_t fixed = kIndent + kNumber + posedWidth + solvedWidth + kHelp + kComments + 6 * kGap;
  const std::size_t flexible = std::max<std::size_t>(static_cast<std::size_t>(std::max(width, 0)), fixed + 20) - fixed;
  // Every line is cut to the width: below the narrowest table that cuts off the right-hand columns.
  const std::size_t questionWidth = flexible * 3 / 5;
  const std::size_t answersWidth = flexible - questionWidth;
  const std::string gap(kGap, ' ');
  const std::string indent(kIndent, ' ');
  const auto columns = static_cast<std::size_t>(std::max(width, 2));
  // A row of the columns is cut to the width; any other line is wrapped.
  const auto row = [&](const std::string& utf8) {
    const std::string fitted = Fit(utf8, columns);
    Print(out, fitted.substr(0, fitted.find_last_not_of(' ') + 1) + "\n");
  };
  const auto line = [&](const std::string& utf8) {
    for (const std::string& part : Wrapped(utf8, columns))
      Print(out, part.substr(0, part.find_last_not_of(' ') + 1) + "\n");
  };
  bool guessed = false;
  const StudentTotals totals = TotalsOf(report.log);
  line(StudentNameText(report.student) + "  " + FileNameText(report.path));
  line(indent + Counted(totals.sessions, "session") + ", " + Counted(totals.posed, "question") + " posed, " +
       std::to_string(totals.solved) + " solved, " + Counted(totals.answers, "answer") + ", time " +
       Duration(totals.minutes));
  for (const LogSession& s : report.log.sessions) {
    guessed = guessed || s.lastLine.guessed;
    line(indent + "session " + Moment(s.opened) + "to " + MomentAfter(s.lastLine, s.opened) +
         (s.commentsMarked ? "" : " (comments not marked: they cannot be told from the program's lines)"));
    for (const LoggedText& c : s.comments)
      line(indent + indent + "comment " + MomentAfter(c.at, s.opened) + ShownCp437(c.text));
  }
  row(indent + Fit("#", kNumber) + gap + Fit("Posed", posedWidth) + gap + Fit("Question", questionWidth) + gap +
      Fit("Answers", answersWidth) + gap + Fit("Solved", solvedWidth) + gap + Fit("Help", kHelp) + gap + "Comments");
  for (std::size_t i = 0; i < report.log.attempts.size(); ++i) {
    const QuestionAttempt& a = report.log.attempts[i];
    guessed = guessed || AnyGuessed(a);
    const std::string answers =
        std::to_string(a.answers.size()) + (a.answers.empty() ? "" : ": ") + JoinedTexts(a.answers, ShownCp437, ", ");
    row(indent + Fit(std::to_string(i + 1), kNumber) + gap +
        Fit(MomentAfter(a.posed, report.log.sessions[a.session].opened), posedWidth) + gap +
        Fit(ShownCp437(a.question), questionWidth) + gap + Fit(answers, answersWidth) + gap +
        Fit(a.solved ? MomentAfter(*a.solved, a.posed) : "no", solvedWidth) + gap +
        Fit(std::to_string(a.helpRequests), kHelp) + gap + std::to_string(a.comments.size()));
    for (const LoggedText& c : a.comments)
      line(indent + std::string(kNumber, ' ') + gap + "comment " + MomentAfter(c.at, a.posed) + ShownCp437(c.text));
  }
  Print(out, "\n");
  return guessed;
}

void PrintTableEnd(bool guessed, int width, std::FILE* out) {
  if (!guessed) return;
  const std::string note = std::string(1, kGuessMark) + " after a midnight the log does not show: the day is inferred";
  for (const std::string& part : Wrapped(note, static_cast<std::size_t>(std::max(width, 2))))
    Print(out, part.substr(0, part.find_last_not_of(' ') + 1) + "\n");
}

void PrintCsvHeader(std::FILE* out) {
  PrintCsvRow(out, {"student", "log", "session_opened", "comments_marked", "attempt", "question", "posed", "answers",
                    "answer_list", "solved", "solved_at", "help_requests", "comments", "times_guessed"});
}

void PrintCsvLog(const StudentReport& report, std::FILE* out) {
  const std::string student = StudentNameText(report.student);
  const std::string path = FileNameText(report.path);
  if (report.log.attempts.empty()) {
    const bool any = !report.log.sessions.empty();
    PrintCsvRow(out, {student, path, any ? MomentText(report.log.sessions.front().opened.minutes) : "",
                      AllMarked(report.log) ? "yes" : "no", "", "", "", "0", "", "", "", "", "", ""});
  }
  for (std::size_t i = 0; i < report.log.attempts.size(); ++i) {
    const QuestionAttempt& a = report.log.attempts[i];
    const LogSession& s = report.log.sessions[a.session];
    PrintCsvRow(out,
                {student, path, MomentText(s.opened.minutes), s.commentsMarked ? "yes" : "no", std::to_string(i + 1),
                 Cp437ToUtf8(a.question), MomentText(a.posed.minutes), std::to_string(a.answers.size()),
                 JoinedTexts(a.answers, Cp437ToUtf8, " | "), a.solved ? "yes" : "no",
                 a.solved ? MomentText(a.solved->minutes) : "", std::to_string(a.helpRequests),
                 JoinedTexts(a.comments, Cp437ToUtf8, " | "), AnyGuessed(a) ? "yes" : "no"});
  }
}

std::string JsonLogText(const StudentReport& report) {
  std::string text;
  AppendJsonLog(text, report);
  return text;
}
