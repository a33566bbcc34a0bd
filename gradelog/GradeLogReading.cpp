#include "gradelog/GradeLogReading.h"

#include <string_view>

#include "gradelog/LogFormat.h"

namespace {

constexpr char kCtrlZ = 26;

// The file's lines as the exam reads text: CR LF, LF or a lone CR ends one, Ctrl-Z ends the file.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.push_back(bytes.substr(start, end - start));
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Walks the lines once, keeping what the line before left open.
class LogWalker {
 public:
  explicit LogWalker(std::int64_t since) : since_(since) {}

  void Line(std::size_t number, std::string_view line) {
    const std::optional<StampedText> stamped = ReadStampedLine(line);
    if (!stamped) return Unstamped(number, line);
    const std::string_view text = stamped->text;
    const int minute = stamped->minuteOfDay;
    if (IsMovedLogNotice(text)) return log_.rebuilt.push_back({number, std::string(text)});
    if (const std::optional<std::int64_t> day = OpeningDay(text)) return Open(*day, minute, text);
    // A comment may end like an opening line; no opening line begins like a comment.
    if (text.ends_with(kOpeningMark) && !text.starts_with(kCommentMark))
      return Fault(number, "opening line without a date");
    if (!inSession_) return Fault(number, "no opening line before this line");
    Advance(minute);
    if (skipping_) return;
    Event(text);
  }

  ReadGradeLog Take() { return std::move(log_); }

 private:
  void Fault(std::size_t number, std::string text) { log_.faults.push_back({number, std::move(text)}); }

  void Unstamped(std::size_t number, std::string_view line) {
    if (skipping_) return;
    if (!inSession_ || Session().commentsMarked) return Fault(number, "no time stamp");
    AddComment(std::string(line));
  }

  void Open(std::int64_t day, int minute, std::string_view text) {
    inSession_ = true;
    day_ = day;
    minuteOfDay_ = minute;
    guessed_ = false;
    attempt_ = std::nullopt;
    expect_ = Expect::Anything;
    inQuestion_ = false;
    previousWasOpening_ = true;
    const LogMoment opened = Now();
    skipping_ = opened.minutes < since_;
    if (skipping_) return;
    LogSession session;
    session.opened = session.lastLine = opened;
    session.dateText = std::string(OpeningDateText(text));
    log_.sessions.push_back(std::move(session));
  }

  // A line earlier in the day than the one before it comes after a midnight.
  void Advance(int minute) {
    if (minute < minuteOfDay_) {
      ++day_;
      guessed_ = true;
    }
    minuteOfDay_ = minute;
    if (!skipping_) Session().lastLine = Now();
  }

  void Event(std::string_view text) {
    const Expect expected = expect_;
    expect_ = Expect::Anything;
    const bool afterOpening = previousWasOpening_;
    previousWasOpening_ = false;
    if (expected == Expect::Answer) {
      if (attempt_) Attempt().answers.push_back({Now(), std::string(text)});
      expect_ = Expect::AnswerEnd;
      return;
    }
    if (expected == Expect::AnswerEnd && text == kAnswerEnd) return;
    if (afterOpening && text == kCommentsMarkedNotice) {
      Session().commentsMarked = true;
      return;
    }
    const bool questionLine = !IsProgramLine(text, Session().commentsMarked);
    if (questionLine && !inQuestion_) StartAttempt();
    const bool loadEnds = inQuestion_ && !questionLine;
    inQuestion_ = questionLine;
    if (questionLine) {
      Attempt().loadedLines.emplace_back(text);
      if (Attempt().question.empty()) Attempt().question = std::string(QuestionTextOfLine(text));
      return;
    }
    if (text.starts_with(kQuestionFileMark)) {
      // A file without lines starts no attempt before its name.
      if (!loadEnds) StartAttempt();
      Attempt().questionFile = std::string(text.substr(std::string_view(kQuestionFileMark).size()));
    } else if (text.starts_with(kCommentMark) && Session().commentsMarked) {
      AddComment(std::string(text.substr(std::string_view(kCommentMark).size())));
    } else if (text == kAnswerHeader) {
      expect_ = Expect::Answer;
    } else if (text == kCorrectAnswer) {
      if (attempt_ && !Attempt().solved) Attempt().solved = Now();
    } else if (text == kHelpRequested) {
      if (attempt_) {
        ++Attempt().helpRequests;
        Attempt().helpTimes.push_back(Now());
      }
    } else if (text == kQuestionEnd) {
      attempt_ = std::nullopt;
    }
  }

  void StartAttempt() {
    QuestionAttempt attempt;
    attempt.session = log_.sessions.size() - 1;
    attempt.posed = Now();
    log_.attempts.push_back(std::move(attempt));
    attempt_ = log_.attempts.size() - 1;
  }

  void AddComment(std::string text) {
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
  bool inSession_ = false;
  bool skipping_ = false;
  bool previousWasOpening_ = false;
  bool inQuestion_ = false;
  bool guessed_ = false;
  std::int64_t day_ = 0;
  int minuteOfDay_ = 0;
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
