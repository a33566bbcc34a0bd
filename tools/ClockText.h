#pragma once

#include <cstdint>
#include <string>

class Clock;

// "07:03:09": each part at least two digits.
std::string FormatClockTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);

// Decides when the clock gadget redraws: whenever the second of the clock has
// changed since the last update (the first update always counts).
class ClockTicker {
 public:
  static constexpr std::size_t kMaxTimeText = 10;

  explicit ClockTicker(const Clock& clock) : clock_(clock) {}

  const std::string& TimeText() const { return timeText_; }

  // Reads the clock; true when the time text was renewed and wants drawing.
  bool Update();

 private:
  const Clock& clock_;
  std::uint8_t refreshInterval_ = 1;
  std::uint16_t lastHour_ = 0xFFFF;
  std::uint16_t lastMinute_ = 0xFFFF;
  std::uint16_t lastSecond_ = 0xFFFF;
  std::string timeText_;
};
