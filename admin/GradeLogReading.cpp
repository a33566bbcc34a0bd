/*
 * Rebuilds sessions and question attempts from the bytes of a grade log, and converts between
 * dates and minute counts. ReadGradeLogBytes splits the bytes into lines and feeds them in order
 * to one LogWalker, which carries the session, the attempt and the clock from line to line. Stamps
 * hold only a time of day, so the day comes from the opening line and moves on when the clock runs
 * back. A line that can't be placed becomes a fault with its number, and reading goes on. Moments
 * are minutes since the start of 1970, the scale that DayStart and MomentText use too.
 */
#include "admin/GradeLogReading.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "answer/AnswerFlow.h"
#include "shell/CommentCommand.h"
#include "shell/SignIn.h"
#include "textutil/TextHelpers.h"

namespace {

constexpr std::int64_t kMinutesPerDay = std::int64_t{24} * 60;
// The length of "10AM, 30 minutes"; in a stamped line a colon follows it.
constexpr std::size_t kStampLength = 16;
constexpr char kCtrlZ = 26;

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

// A number right-aligned with leading blanks.
std::optional<int> AlignedNumber(std::string_view text) {
  // The callers pass at most four characters, so the value can't overflow.
  int value = 0;
  bool digits = false;
  for (const char c : text) {
    // Blanks are skipped only before the first digit: " 4" gives 4, "4 " gives nothing.
    if (c == ' ' && !digits) continue;
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    digits = true;
  }
  if (!digits) return std::nullopt;
  return value;
}

// The minute of the day that a time text names: "12AM" is noon, "0AM" the
// hour after midnight, and the PM hours are 1 to 11.
std::optional<int> MinuteOfDay(std::string_view stamp) {
  // The columns are fixed, and the length test keeps each substr in range. " 3PM,  5 minutes"
  // gives (3 + 12) * 60 + 5 = 905.
  if (stamp.size() != kStampLength || stamp.substr(4, 2) != ", " || stamp.substr(8) != " minutes") return std::nullopt;
  const std::optional<int> hour = AlignedNumber(stamp.substr(0, 2));
  const std::optional<int> minute = AlignedNumber(stamp.substr(6, 2));
  const std::string_view suffix = stamp.substr(2, 2);
  if (!hour || !minute || *minute > 59) return std::nullopt;
  if (suffix == "AM" && *hour <= 12) return *hour * 60 + *minute;
  if (suffix == "PM" && *hour >= 1 && *hour <= 11) return (*hour + 12) * 60 + *minute;
  return std::nullopt;
}

// Days since January 1, 1970, negative before it: March 4, 1991 gives 7732. The date must have
// passed IsValidDate.
std::int64_t DaysOf(int year, int month, int day) {
  using namespace std::chrono;
  return sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                  std::chrono::day(static_cast<unsigned>(day)))
      .time_since_epoch()
      .count();
}

bool IsValidDate(int year, int month, int day) {
  return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

// The day of an opening line's text ("Monday March  4, 1991" and the mark).
std::optional<std::int64_t> OpeningDay(std::string_view text) {
  const std::string_view mark = kOpeningMark;
  if (!text.ends_with(mark)) return std::nullopt;
  const std::string_view date = text.substr(0, text.size() - mark.size());
  // The first word, the weekday, is skipped without comparing it with the date.
  const std::size_t monthStart = date.find(' ');
  if (monthStart == std::string_view::npos) return std::nullopt;
  const std::size_t monthEnd = date.find(' ', monthStart + 1);
  if (monthEnd == std::string_view::npos || date.size() < monthEnd + 9) return std::nullopt;
  const std::string_view monthName = date.substr(monthStart + 1, monthEnd - monthStart - 1);
  // Stays 0 for an unknown month name, which the last test refuses.
  int month = 0;
  for (std::size_t i = 0; i < kMonthNames.size(); ++i)
    if (kMonthNames[i] == monthName) month = static_cast<int>(i) + 1;
  // The day in 2 columns, ", ", the year in 4 digits.
  const std::string_view rest = date.substr(monthEnd + 1);
  if (rest.size() != 8 || rest.substr(2, 2) != ", ") return std::nullopt;
  const std::optional<int> day = AlignedNumber(rest.substr(0, 2));
  const std::optional<int> year = AlignedNumber(rest.substr(4));
  if (month == 0 || !day || !year || !IsValidDate(*year, month, *day)) return std::nullopt;
  return DaysOf(*year, month, *day);
}

// The file's lines as the exam reads text: CR LF, LF or a lone CR ends one, Ctrl-Z ends the file.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  // The views point into the caller's bytes, which must outlive them; LogWalker copies the text it
  // keeps.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.push_back(bytes.substr(start, end - start));
    // At the end of the bytes the comparison sees an empty rest, and the step of 1 ends the loop.
    // A line end at the very end adds no empty line.
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Walks the lines once, keeping what the line before left open.
class LogWalker {
 public:
  explicit LogWalker(std::int64_t since) : since_(since) {}

  // Opening lines are looked for before skipping_ is tested, since only an opening line can end
  // the skipping.
  void Line(std::size_t number, std::string_view line) {
    const std::optional<int> minute = line.size() > kStampLength && line[kStampLength] == ':'
                                          ? MinuteOfDay(line.substr(0, kStampLength))
                                          : std::nullopt;
    if (!minute) return Unstamped(number, line);
    const std::string_view text = line.substr(kStampLength + 1);
    if (const std::optional<std::int64_t> day = OpeningDay(text)) return Open(*day, *minute, text);
    // A comment may end like an opening line; no opening line begins like a comment.
    if (text.ends_with(kOpeningMark) && !text.starts_with(kCommentMark))
      return Fault(number, "opening line without a date");
    if (!inSession_) return Fault(number, "no opening line before this line");
    Advance(*minute);
    if (skipping_) return;
    Event(text);
  }

  // Moves the log out, so it is called once, after the last line.
  ReadGradeLog Take() { return std::move(log_); }

 private:
  void Fault(std::size_t number, std::string text) { log_.faults.push_back({number, std::move(text)}); }

  void Unstamped(std::size_t number, std::string_view line) {
    if (skipping_) return;
    // Where the session's comments carry no mark, a line without a stamp is taken as a comment.
    // Testing inSession_ first keeps Session() from reading an empty vector.
    if (!inSession_ || Session().commentsMarked) return Fault(number, "no time stamp");
    AddComment(std::string(line));
  }

  void Open(std::int64_t day, int minute, std::string_view text) {
    inSession_ = true;
    day_ = day;
    minuteOfDay_ = minute;
    guessed_ = false;
    // An attempt left open by the session before must not collect this session's events.
    attempt_ = std::nullopt;
    expect_ = Expect::Anything;
    inQuestion_ = false;
    previousWasOpening_ = true;
    const LogMoment opened = Now();
    // The opening moment decides for the whole session: one opened before since_ is left out even
    // if it runs past it.
    skipping_ = opened.minutes < since_;
    if (skipping_) return;
    LogSession session;
    session.opened = session.lastLine = opened;
    session.dateText = std::string(text.substr(0, text.size() - std::string_view(kOpeningMark).size()));
    log_.sessions.push_back(std::move(session));
  }

  // A line earlier in the day than the one before it comes after a midnight.
  void Advance(int minute) {
    // From 23:50 to 0:10 the minute falls from 1430 to 10, so the day moves on by one. A longer
    // gap would look the same, so moments count as guessed until the next dated opening line.
    if (minute < minuteOfDay_) {
      ++day_;
      guessed_ = true;
    }
    minuteOfDay_ = minute;
    // While skipping, the last stored session is an earlier one, or there is none.
    if (!skipping_) Session().lastLine = Now();
  }

  void Event(std::string_view text) {
    // Both expectations hold for one line only, so they are read and reset before the line is
    // judged.
    const Expect expected = expect_;
    expect_ = Expect::Anything;
    const bool afterOpening = previousWasOpening_;
    previousWasOpening_ = false;
    // The line after an answer header is the answer even if it reads like a program event.
    if (expected == Expect::Answer) {
      if (attempt_) Attempt().answers.push_back({Now(), std::string(text)});
      expect_ = Expect::AnswerEnd;
      return;
    }
    // The end line may be absent; any other text is handled below as usual.
    if (expected == Expect::AnswerEnd && text == kAnswerEnd) return;
    if (afterOpening && text == kCommentsMarkedNotice) {
      Session().commentsMarked = true;
      return;
    }
    const bool questionLine = !IsProgramEvent(text);
    // Question lines in a row belong to one attempt. After a program event or a comment, the next
    // question line starts another, even without a question end between them.
    if (questionLine && !inQuestion_) StartAttempt();
    inQuestion_ = questionLine;
    if (questionLine) {
      // The first "Q:" line with text after it fills the field: "q:  PROB1" gives "PROB1". When
      // only blanks follow, min turns npos into the size, the field stays empty and a later line
      // can fill it.
      if (Attempt().question.empty() && UpperCaseText(text.substr(0, 2)) == "Q:")
        Attempt().question = std::string(text.substr(std::min(text.find_first_not_of(' ', 2), text.size())));
      return;
    }
    if (text.starts_with(kCommentMark) && Session().commentsMarked) {
      AddComment(std::string(text.substr(std::string_view(kCommentMark).size())));
    } else if (text == kAnswerHeader) {
      expect_ = Expect::Answer;
    } else if (text == kCorrectAnswer) {
      // Only the first correct answer sets the moment; outside an attempt the line is dropped.
      if (attempt_ && !Attempt().solved) Attempt().solved = Now();
    } else if (text == kHelpRequested) {
      if (attempt_) ++Attempt().helpRequests;
    } else if (text == kQuestionEnd) {
      attempt_ = std::nullopt;
    }
  }

  bool IsProgramEvent(std::string_view text) const {
    // The comment mark counts only in a session that announced it; elsewhere such a line is
    // question text.
    return text == kAnswerHeader || text == kCorrectAnswer || text == kHelpRequested || text == kQuestionEnd ||
           text == kAnswerEnd || (Session().commentsMarked && text.starts_with(kCommentMark));
  }

  void StartAttempt() {
    QuestionAttempt attempt;
    attempt.session = log_.sessions.size() - 1;
    attempt.posed = Now();
    log_.attempts.push_back(std::move(attempt));
    attempt_ = log_.attempts.size() - 1;
  }

  void AddComment(std::string text) {
    // Ends the run of question lines, so question text after a comment opens a new attempt.
    inQuestion_ = false;
    std::vector<LoggedText>& comments = attempt_ ? Attempt().comments : Session().comments;
    comments.push_back({Now(), std::move(text)});
  }

  LogMoment Now() const { return {day_ * kMinutesPerDay + minuteOfDay_, guessed_}; }
  LogSession& Session() { return log_.sessions.back(); }
  const LogSession& Session() const { return log_.sessions.back(); }
  QuestionAttempt& Attempt() { return log_.attempts[*attempt_]; }

  enum class Expect { Anything, Answer, AnswerEnd };

  std::int64_t since_;
  ReadGradeLog log_;
  // Set by the first dated opening line and not cleared again. While it is true and skipping_ is
  // false, the last element of log_.sessions is the current session.
  bool inSession_ = false;
  bool skipping_ = false;
  bool previousWasOpening_ = false;
  bool inQuestion_ = false;
  bool guessed_ = false;
  std::int64_t day_ = 0;
  int minuteOfDay_ = 0;
  // An index into log_.attempts, because a pointer would dangle when the vector grows.
  std::optional<std::size_t> attempt_;
  Expect expect_ = Expect::Anything;
};

}  // namespace

ReadGradeLog ReadGradeLogBytes(const std::string& bytes, std::int64_t since) {
  LogWalker walker(since);
  const std::vector<std::string_view> lines = SplitLines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) walker.Line(i + 1, lines[i]);
  return walker.Take();
}

std::string MomentText(std::int64_t minutes, char separator) {
  using namespace std::chrono;
  // Rounds down for negative counts too: -1 gives day -1 and minute 1439, printed as 1969-12-31
  // 23:59; plain division would give day 0 and a negative minute.
  const std::int64_t days = minutes >= 0 ? minutes / kMinutesPerDay : (minutes - kMinutesPerDay + 1) / kMinutesPerDay;
  const auto minuteOfDay = static_cast<int>(minutes - days * kMinutesPerDay);
  const year_month_day date{sys_days{std::chrono::days{days}}};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u%c%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), separator, minuteOfDay / 60,
                minuteOfDay % 60);
  return text;
}

std::optional<std::int64_t> DayStart(const std::string& date) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  char end = 0;
  // The count must be exactly 3: a fourth item would mean a character left over after the day.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
      std::sscanf(date.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &end) != 3)
    return std::nullopt;
  // sscanf also accepts blanks and signs, as in "+991-03-04", so each digit column is tested.
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!IsDigit(date[i])) return std::nullopt;
  if (!IsValidDate(year, static_cast<int>(month), static_cast<int>(day))) return std::nullopt;
  return DaysOf(year, static_cast<int>(month), static_cast<int>(day)) * kMinutesPerDay;
}
