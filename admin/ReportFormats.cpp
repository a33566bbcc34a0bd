#include "admin/ReportFormats.h"

#include <algorithm>
#include <string_view>

#include "textutil/Cp437.h"

namespace {

constexpr char kGuessMark = '~';
constexpr std::int64_t kMinutesPerDay = 24 * 60;

// Code page 437 text with its control characters as ^X, in UTF-8.
std::string Shown(std::string_view cp437) {
  std::string escaped;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32) {
      escaped += '^';
      escaped += static_cast<char>(byte + 64);
    } else {
      escaped += c;
    }
  }
  return cp437ToUtf8(escaped);
}

std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// `utf8` cut or padded to `width` columns; a cut text ends in "…".
std::string Fit(const std::string& utf8, std::size_t width) {
  if (Columns(utf8) <= width) return utf8 + std::string(width - Columns(utf8), ' ');
  std::string cut;
  std::size_t columns = 0;
  for (const char c : utf8) {
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts && ++columns == width) break;
    cut += c;
  }
  return cut + "\u2026";
}

std::string Moment(const LogMoment& at) { return MomentText(at.minutes) + (at.guessed ? kGuessMark : ' '); }

// The time alone when it falls on the day of `day`, else date and time.
std::string MomentAfter(const LogMoment& at, const LogMoment& day) {
  const std::string text = MomentText(at.minutes);
  const bool sameDay = at.minutes / kMinutesPerDay == day.minutes / kMinutesPerDay;
  return (sameDay ? text.substr(11) : text.substr(5)) + (at.guessed ? kGuessMark : ' ');
}

std::string Counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string Duration(std::int64_t minutes) {
  return std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60);
}

template <class Texts>
std::string JoinedAnswers(const Texts& texts, std::string (*show)(std::string_view), const char* separator) {
  std::string joined;
  for (const LoggedText& t : texts) joined += (joined.empty() ? "" : separator) + show(t.text);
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

void Print(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// --- CSV

std::string CsvField(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Utf8(std::string_view cp437) { return cp437ToUtf8(cp437); }

void CsvRow(std::FILE* out, const std::vector<std::string>& fields) {
  std::string row;
  for (const std::string& f : fields) row += (row.empty() ? "" : ",") + CsvField(f);
  Print(out, row + "\r\n");
}

// --- JSON

std::string JsonString(std::string_view cp437) {
  std::string text = "\"";
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 32) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      text += escape;
    } else {
      appendUtf8(text, cp437ToUnicode(byte));
    }
  }
  return text + "\"";
}

std::string JsonMoment(const LogMoment& at) {
  return "{\"at\": \"" + MomentText(at.minutes, 'T') + "\", \"guessed\": " + (at.guessed ? "true" : "false") + "}";
}

template <class Item, class Show>
std::string JsonList(const std::vector<Item>& items, const std::string& indent, Show show) {
  if (items.empty()) return "[]";
  std::string text = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i)
    text += indent + "  " + show(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  return text + indent + "]";
}

std::string JsonTexts(const std::vector<LoggedText>& texts, const std::string& indent) {
  return JsonList(texts, indent, [](const LoggedText& t) {
    return "{\"at\": \"" + MomentText(t.at.minutes, 'T') + "\", \"guessed\": " + (t.at.guessed ? "true" : "false") +
           ", \"text\": " + JsonString(t.text) + "}";
  });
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

void PrintTable(const std::vector<StudentReport>& reports, int width, std::FILE* out) {
  constexpr std::size_t kIndent = 2, kGap = 1, kNumber = 3, kHelp = 4, kComments = 8;
  // As wide as the widest time: with a date only where it is not the day of the row.
  std::size_t posedWidth = std::string("Posed").size(), solvedWidth = std::string("Solved").size();
  for (const StudentReport& report : reports)
    for (const QuestionAttempt& a : report.log.attempts) {
      posedWidth = std::max(posedWidth, MomentAfter(a.posed, report.log.sessions[a.session].opened).size());
      if (a.solved) solvedWidth = std::max(solvedWidth, MomentAfter(*a.solved, a.posed).size());
    }
  const std::size_t fixed = kIndent + kNumber + posedWidth + solvedWidth + kHelp + kComments + 6 * kGap;
  const std::size_t flexible = std::max<std::size_t>(static_cast<std::size_t>(std::max(width, 0)), fixed + 20) - fixed;
  // Below the narrowest table the rows run past the width; every other line is cut to it.
  const std::size_t questionWidth = flexible * 3 / 5, answersWidth = flexible - questionWidth;
  const std::string gap(kGap, ' '), indent(kIndent, ' ');
  const auto line = [&](const std::string& utf8) {
    const std::string fitted = Fit(utf8, static_cast<std::size_t>(std::max(width, 1)));
    Print(out, fitted.substr(0, fitted.find_last_not_of(' ') + 1) + "\n");
  };
  bool guessed = false;
  for (const StudentReport& report : reports) {
    const StudentTotals totals = TotalsOf(report.log);
    line(Shown(report.student) + "  " + Shown(report.path));
    line(indent + Counted(totals.sessions, "session") + ", " + Counted(totals.posed, "question") + " posed, " +
         std::to_string(totals.solved) + " solved, " + Counted(totals.answers, "answer") + ", time " +
         Duration(totals.minutes));
    for (const LogSession& s : report.log.sessions) {
      guessed = guessed || s.lastLine.guessed;
      line(indent + "session " + Moment(s.opened) + "to " + MomentAfter(s.lastLine, s.opened) +
           (s.commentsMarked ? "" : " (comments not marked: they cannot be told from the program's lines)"));
      for (const LoggedText& c : s.comments)
        line(indent + indent + "comment " + MomentAfter(c.at, s.opened) + Shown(c.text));
    }
    line(indent + Fit("#", kNumber) + gap + Fit("Posed", posedWidth) + gap + Fit("Question", questionWidth) + gap +
         Fit("Answers", answersWidth) + gap + Fit("Solved", solvedWidth) + gap + Fit("Help", kHelp) + gap + "Comments");
    for (std::size_t i = 0; i < report.log.attempts.size(); ++i) {
      const QuestionAttempt& a = report.log.attempts[i];
      guessed = guessed || AnyGuessed(a);
      const std::string answers = std::to_string(a.answers.size()) + (a.answers.empty() ? "" : ": ") +
                                  JoinedAnswers(a.answers, Shown, ", ");
      line(indent + Fit(std::to_string(i + 1), kNumber) + gap +
           Fit(MomentAfter(a.posed, report.log.sessions[a.session].opened), posedWidth) + gap +
           Fit(Shown(a.question), questionWidth) + gap + Fit(answers, answersWidth) + gap +
           Fit(a.solved ? MomentAfter(*a.solved, a.posed) : "no", solvedWidth) + gap +
           Fit(std::to_string(a.helpRequests), kHelp) + gap + std::to_string(a.comments.size()));
      for (const LoggedText& c : a.comments)
        line(indent + std::string(kNumber, ' ') + gap + "comment " + MomentAfter(c.at, a.posed) + Shown(c.text));
    }
    Print(out, "\n");
  }
  if (guessed) line(std::string(1, kGuessMark) + " after a midnight the log does not show: the day is inferred");
}

void PrintCsv(const std::vector<StudentReport>& reports, std::FILE* out) {
  CsvRow(out, {"student", "log", "session_opened", "comments_marked", "attempt", "question", "posed", "answers",
               "answer_list", "solved", "solved_at", "help_requests", "comments", "times_guessed"});
  for (const StudentReport& report : reports) {
    const std::string student = Utf8(report.student), path = Utf8(report.path);
    if (report.log.attempts.empty()) {
      const bool any = !report.log.sessions.empty();
      CsvRow(out, {student, path, any ? MomentText(report.log.sessions.front().opened.minutes) : "",
                   AllMarked(report.log) ? "yes" : "no", "", "", "", "0", "", "", "", "", "", ""});
    }
    for (std::size_t i = 0; i < report.log.attempts.size(); ++i) {
      const QuestionAttempt& a = report.log.attempts[i];
      const LogSession& s = report.log.sessions[a.session];
      CsvRow(out, {student, path, MomentText(s.opened.minutes), s.commentsMarked ? "yes" : "no",
                   std::to_string(i + 1), Utf8(a.question), MomentText(a.posed.minutes),
                   std::to_string(a.answers.size()), JoinedAnswers(a.answers, Utf8, " | "), a.solved ? "yes" : "no",
                   a.solved ? MomentText(a.solved->minutes) : "", std::to_string(a.helpRequests),
                   JoinedAnswers(a.comments, Utf8, " | "), AnyGuessed(a) ? "yes" : "no"});
    }
  }
}

void PrintJson(const std::vector<StudentReport>& reports, std::FILE* out) {
  const std::string logs = JsonList(reports, "", [](const StudentReport& r) {
    const StudentTotals t = TotalsOf(r.log);
    const std::string in = "    ";
    std::string text = "{\n" + in + "\"student\": " + JsonString(r.student) + ",\n" + in +
                       "\"path\": " + JsonString(r.path) + ",\n" + in + "\"totals\": {\"sessions\": " +
                       std::to_string(t.sessions) + ", \"questionsPosed\": " + std::to_string(t.posed) +
                       ", \"solved\": " + std::to_string(t.solved) + ", \"answers\": " + std::to_string(t.answers) +
                       ", \"minutes\": " + std::to_string(t.minutes) + "},\n";
    text += in + "\"sessions\": " + JsonList(r.log.sessions, in, [&](const LogSession& s) {
      const std::string in2 = in + "    ";
      return "{\n" + in2 + "\"opened\": " + JsonMoment(s.opened) + ",\n" + in2 + "\"dateText\": " +
             JsonString(s.dateText) + ",\n" + in2 + "\"lastLine\": " + JsonMoment(s.lastLine) + ",\n" + in2 +
             "\"commentsMarked\": " + (s.commentsMarked ? "true" : "false") + ",\n" + in2 +
             "\"comments\": " + JsonTexts(s.comments, in2) + "\n" + in + "  }";
    }) + ",\n";
    std::size_t number = 0;
    text += in + "\"attempts\": " + JsonList(r.log.attempts, in, [&](const QuestionAttempt& a) {
      const std::string in2 = in + "    ";
      return "{\n" + in2 + "\"number\": " + std::to_string(++number) + ",\n" + in2 + "\"session\": " +
             std::to_string(a.session + 1) + ",\n" + in2 + "\"question\": " + JsonString(a.question) + ",\n" + in2 +
             "\"posed\": " + JsonMoment(a.posed) + ",\n" + in2 + "\"answers\": " + JsonTexts(a.answers, in2) + ",\n" +
             in2 + "\"solved\": " + (a.solved ? JsonMoment(*a.solved) : "null") + ",\n" + in2 +
             "\"helpRequests\": " + std::to_string(a.helpRequests) + ",\n" + in2 +
             "\"comments\": " + JsonTexts(a.comments, in2) + "\n" + in + "  }";
    }) + "\n";
    return text + "  }";
  });
  Print(out, "{\"logs\": " + logs + "}\n");
}
