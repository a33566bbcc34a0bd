#include "admin/WatchSeatLog.h"

#include "gradelog/LogFormat.h"

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

void SeatLogReader::Feed(std::string_view bytes) {
  if (ended_) return;
  const std::size_t stop = bytes.find(kCtrlZ);
  ended_ = stop != std::string_view::npos;
  const auto line = [this](std::string_view text) { Line(text); };
  lines_.Feed(bytes.substr(0, stop), line);
  if (ended_) lines_.Flush(line);
}

void SeatLogReader::Line(std::string_view line) {
  // The LF of a CR LF, read as a line end of its own, leaves an empty line.
  if (line.empty()) return;
  ++summary_.lines;
  const std::optional<StampedText> stamped = ReadStampedLine(line);
  // A line without a time stamp is the rest of a comment.
  if (!stamped) {
    inQuestionLines_ = false;
    return;
  }
  Event(stamped->minuteOfDay, stamped->text);
}

void SeatLogReader::Event(int minute, std::string_view text) {
  if (OpeningDay(text)) {
    summary_.signedInAt = minute;
    summary_.inQuestion = false;
    summary_.question.clear();
    summary_.answers = 0;
    summary_.helpAt.reset();
    inQuestionLines_ = false;
    afterOpening_ = true;
    commentsMarked_ = false;
    expect_ = Expect::Anything;
    return;
  }
  const bool afterOpening = afterOpening_;
  afterOpening_ = false;
  const Expect expected = expect_;
  expect_ = Expect::Anything;
  if (expected == Expect::Answer) {
    expect_ = Expect::AnswerEnd;
    return;
  }
  if (expected == Expect::AnswerEnd && text == kAnswerEnd) return;
  if (afterOpening && text == kCommentsMarkedNotice) {
    commentsMarked_ = true;
    return;
  }
  const bool questionLine = !IsProgramLine(text, commentsMarked_);
  // A file without lines is posed by its name alone.
  if (!inQuestionLines_ && (questionLine || text.starts_with(kQuestionFileMark))) {
    summary_.inQuestion = true;
    summary_.question.clear();
    summary_.answers = 0;
    summary_.helpAt.reset();
    attemptSolved_ = false;
  }
  inQuestionLines_ = questionLine;
  if (questionLine) {
    if (summary_.question.empty()) summary_.question = std::string(QuestionTextOfLine(text));
    return;
  }
  if (text == kAnswerHeader) {
    ++summary_.answers;
    summary_.helpAt.reset();
    expect_ = Expect::Answer;
  } else if (text == kCorrectAnswer) {
    if (summary_.inQuestion && !attemptSolved_) ++summary_.solved;
    attemptSolved_ = true;
  } else if (text == kHelpRequested) {
    summary_.helpAt = minute;
  } else if (text == kQuestionEnd) {
    summary_.inQuestion = false;
    summary_.question.clear();
    summary_.answers = 0;
    summary_.helpAt.reset();
  }
}
