#include "tools/ClockText.h"

#include "textutil/Clock.h"

namespace {

std::string TwoDigits(std::uint16_t value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

}  // namespace

std::string FormatClockTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

bool ClockTicker::Update() {
  const ClockReading now = clock_.Now();
  if (now.Second == lastSecond_) return false;
  lastSecond_ = now.Second;
  timeText_ = FormatClockTime(static_cast<std::uint16_t>(now.Hour), static_cast<std::uint16_t>(now.Minute),
                              static_cast<std::uint16_t>(now.Second))
                  .substr(0, kMaxTimeText);
  return true;
}
