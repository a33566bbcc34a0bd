/*
 * Formats a clock reading as fixed English text, independent of the locale: the time with AM or
 * PM, and the date with day and month names.
 */
#include "shell/TimeTexts.h"

#include <array>
#include <cstdio>

#include "textutil/Clock.h"

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// An index outside the table gives an empty string, so a bad reading leaves a gap in the text and
// nothing is read beyond the array.
template <std::size_t N>
const char* NameAt(const std::array<const char*, N>& names, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : "";
}

}  // namespace

std::string TimeText(const ClockReading& now) {
  // Noon keeps AM: only the hours after 12 count as PM.
  const bool afternoon = now.Hour > 12;
  // Hour 13 becomes " 1PM" and hour 12 stays "12AM"; midnight is shown as " 0AM".
  const int hour = afternoon ? now.Hour - 12 : now.Hour;
  char text[32];
  std::snprintf(text, sizeof text, "%2d%s, %2d minutes", hour, afternoon ? "PM" : "AM", now.Minute);
  return text;
}

std::string DateText(const ClockReading& now) {
  char text[64];
  // DayOfWeek counts from 0 for Sunday, while Month counts from 1 and is shifted by one to index
  // its table.
  std::snprintf(text, sizeof text, "%s %s %2d, %04d", NameAt(kDayNames, now.DayOfWeek),
                NameAt(kMonthNames, now.Month - 1), now.Day, now.Year);
  return text;
}
