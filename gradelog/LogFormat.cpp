#include "gradelog/LogFormat.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "textutil/Clock.h"
#include "textutil/TextHelpers.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : "";
}

// A number right-aligned with leading blanks.
std::optional<int> AlignedNumber(std::string_view text) {
  int value = 0;
  bool digits = false;
  for (const char c : text) {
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
  if (stamp.size() != kStampLength || stamp.substr(4, 2) != ", " || stamp.substr(8) != " minutes") return std::nullopt;
  const std::optional<int> hour = AlignedNumber(stamp.substr(0, 2));
  const std::optional<int> minute = AlignedNumber(stamp.substr(6, 2));
  const std::string_view suffix = stamp.substr(2, 2);
  if (!hour || !minute || *minute > 59) return std::nullopt;
  if (suffix == "AM" && *hour <= 12) return *hour * 60 + *minute;
  if (suffix == "PM" && *hour >= 1 && *hour <= 11) return (*hour + 12) * 60 + *minute;
  return std::nullopt;
}

bool IsValidDate(int year, int month, int day) {
  return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

std::int64_t DaysOf(int year, int month, int day) {
  using namespace std::chrono;
  return sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                  std::chrono::day(static_cast<unsigned>(day)))
      .time_since_epoch()
      .count();
}

}  // namespace

bool IsProgramLine(std::string_view text, bool commentsMarked) {
  return text == kAnswerHeader || text == kCorrectAnswer || text == kHelpRequested || text == kQuestionEnd ||
         text == kAnswerEnd || text == kOnePointFallback || text.starts_with(kQuestionFileMark) ||
         (commentsMarked && text.starts_with(kCommentMark));
}

std::string_view QuestionTextOfLine(std::string_view text) {
  if (UpperCaseText(text.substr(0, 2)) != "Q:") return {};
  return text.substr(std::min(text.find_first_not_of(' ', 2), text.size()));
}

std::string TimeText(const ClockReading& now) {
  // Noon keeps AM: only the hours after 12 count as PM.
  const bool afternoon = now.Hour > 12;
  const int hour = afternoon ? now.Hour - 12 : now.Hour;
  char text[32];
  std::snprintf(text, sizeof text, "%2d%s, %2d minutes", hour, afternoon ? "PM" : "AM", now.Minute);
  return text;
}

std::string DateText(const ClockReading& now) {
  const std::string_view day = NameAt(kDayNames, now.DayOfWeek);
  const std::string_view month = NameAt(kMonthNames, now.Month - 1);
  char text[64];
  std::snprintf(text, sizeof text, "%.*s %.*s %2d, %04d", static_cast<int>(day.size()), day.data(),
                static_cast<int>(month.size()), month.data(), now.Day, now.Year);
  return text;
}

std::string OpeningLineText(const ClockReading& now) { return DateText(now) + kOpeningMark; }

std::string StampedLine(const ClockReading& now, std::string_view text) {
  std::string line = TimeText(now);
  line += ':';
  line += text;
  return line;
}

std::optional<StampedText> ReadStampedLine(std::string_view line) {
  if (line.size() <= kStampLength || line[kStampLength] != ':') return std::nullopt;
  const std::optional<int> minute = MinuteOfDay(line.substr(0, kStampLength));
  if (!minute) return std::nullopt;
  return StampedText{*minute, line.substr(kStampLength + 1)};
}

std::string_view OpeningDateText(std::string_view openingText) {
  return openingText.substr(0, openingText.size() - std::string_view(kOpeningMark).size());
}

// "Monday March  4, 1991" and the mark.
std::optional<std::int64_t> OpeningDay(std::string_view text) {
  if (!text.ends_with(kOpeningMark)) return std::nullopt;
  const std::string_view date = OpeningDateText(text);
  const std::size_t monthStart = date.find(' ');
  if (monthStart == std::string_view::npos) return std::nullopt;
  const std::size_t monthEnd = date.find(' ', monthStart + 1);
  if (monthEnd == std::string_view::npos || date.size() < monthEnd + 9) return std::nullopt;
  const std::string_view monthName = date.substr(monthStart + 1, monthEnd - monthStart - 1);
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

std::string MomentText(std::int64_t minutes, char separator) {
  using namespace std::chrono;
  const std::int64_t days = minutes >= 0 ? minutes / kMinutesPerDay : (minutes - kMinutesPerDay + 1) / kMinutesPerDay;
  const auto minuteOfDay = static_cast<int>(minutes - days * kMinutesPerDay);
  const year_month_day date{sys_days{std::chrono::days{days}}};
  const int year = static_cast<int>(date.year());
  char text[40];
  if (year < 0 || year > 9999) {
    std::snprintf(text, sizeof text, "%04d-%02u-%02u%c%02d:%02d", year, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), separator, minuteOfDay / 60, minuteOfDay % 60);
    return text;
  }
  // Digit by digit: collect writes a few of these for every line it stores.
  const auto two = [](char* at, unsigned value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  two(text, static_cast<unsigned>(year / 100));
  two(text + 2, static_cast<unsigned>(year % 100));
  text[4] = '-';
  two(text + 5, static_cast<unsigned>(date.month()));
  text[7] = '-';
  two(text + 8, static_cast<unsigned>(date.day()));
  text[10] = separator;
  two(text + 11, static_cast<unsigned>(minuteOfDay / 60));
  text[13] = ':';
  two(text + 14, static_cast<unsigned>(minuteOfDay % 60));
  return std::string(text, 16);
}

std::optional<std::int64_t> DayStart(const std::string& date) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  char end = 0;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
      std::sscanf(date.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &end) != 3)
    return std::nullopt;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!IsDigit(date[i])) return std::nullopt;
  if (!IsValidDate(year, static_cast<int>(month), static_cast<int>(day))) return std::nullopt;
  return DaysOf(year, static_cast<int>(month), static_cast<int>(day)) * kMinutesPerDay;
}

namespace {

constexpr std::string_view kMovedLogStart = "The grade log ";
constexpr std::string_view kMovedLogEnd = " during the exam; its lines follow.";

}  // namespace

std::string MovedLogNotice(std::string_view logName, std::string_view whatHappened) {
  return std::string(kMovedLogStart) + std::string(logName) + " " + std::string(whatHappened) +
         std::string(kMovedLogEnd);
}

bool IsMovedLogNotice(std::string_view text) {
  return text.starts_with(kMovedLogStart) && text.ends_with(kMovedLogEnd);
}
