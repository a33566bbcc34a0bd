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
  const auto second = static_cast<std::uint16_t>(now.Second);
  const auto change = static_cast<std::uint16_t>(second - lastSecond_);
  if (change < refreshInterval_) return false;
  lastHour_ = static_cast<std::uint16_t>(now.Hour);
  lastMinute_ = static_cast<std::uint16_t>(now.Minute);
  lastSecond_ = second;
  timeText_ = FormatClockTime(lastHour_, lastMinute_, lastSecond_).substr(0, kMaxTimeText);
  return true;
}
