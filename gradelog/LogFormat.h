#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ClockReading;

// The grade log's format: every line the program writes as its own, and the
// reading of a line. Writers and readers take their texts from here only.

// The opening line is the date text followed by this.
inline constexpr char kOpeningMark[] = "!!!!!!OPENING GRADE FILE!!!!!!!";
// The line after it: this session's comments are marked (older logs lack both).
inline constexpr char kCommentsMarkedNotice[] = "Comments typed by the student are marked \"Student comment: \".";
// Begins every line of a comment; no line of the program's own begins so.
inline constexpr char kCommentMark[] = "Student comment: ";
inline constexpr char kAnswerHeader[] = "Student answered question...";
inline constexpr char kAnswerEnd[] = "--------=E=N=D===A=N=S=W=E=R=--------";
inline constexpr char kCorrectAnswer[] = "Student got correct answer.";
inline constexpr char kQuestionEnd[] = "--------=E=N=D===Q=U=E=S=T=I=O=N=--------";
inline constexpr char kHelpRequested[] = "Student Requested (F1) Help";
// A letter answer compared at one point where its question asks for several.
inline constexpr char kOnePointFallback[] =
    "Too few points where the expected answer evaluates: the letter answer was compared at one point.";
// After a question's lines: this and the name of the file they came from
// (logs written before it lack the line).
inline constexpr char kQuestionFileMark[] = "Question file: ";

// Whether a line's text is one the program writes of its own, not one of a
// question's lines; a comment's lines are the program's in a session whose
// comments are marked.
bool IsProgramLine(std::string_view text, bool commentsMarked);
// The text after "Q:" (any case) and its blanks; empty for any other line.
std::string_view QuestionTextOfLine(std::string_view text);

inline constexpr std::int64_t kMinutesPerDay = std::int64_t{24} * 60;

// A line's time text ("12AM, 30 minutes"), its colon, then the text.
inline constexpr std::size_t kStampLength = 16;

std::string TimeText(const ClockReading& now);  // always kStampLength characters
std::string DateText(const ClockReading& now);
std::string OpeningLineText(const ClockReading& now);
// The line as written, without its line end.
std::string StampedLine(const ClockReading& now, std::string_view text);
// The first line of a log that the program wrote anew because its file was
// moved, deleted or linked during the run ("was deleted"); the old file's
// lines follow it.
std::string MovedLogNotice(std::string_view logName, std::string_view whatHappened);
bool IsMovedLogNotice(std::string_view text);

struct StampedText {
  int minuteOfDay = 0;
  std::string_view text;
};
// The minute and text of a line that begins with a time text; nothing for another line.
std::optional<StampedText> ReadStampedLine(std::string_view line);
// The days since 1970-01-01 that an opening line's text names; nothing when it is no opening line.
std::optional<std::int64_t> OpeningDay(std::string_view text);
// The date text of an opening line's text.
std::string_view OpeningDateText(std::string_view openingText);

// "2026-03-14 09:30" (or with 'T' between date and time).
std::string MomentText(std::int64_t minutes, char separator = ' ');
// The minutes of the start of a day given as "YYYY-MM-DD"; nothing when it is no date.
std::optional<std::int64_t> DayStart(const std::string& date);
