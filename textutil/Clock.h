#pragma once

// The system clock as the exam reads it; tests set a clock of their own.
struct ClockReading {
  int Year = 0;
  int Month = 1;      // 1..12
  int Day = 1;        // 1..31
  int DayOfWeek = 0;  // 0 = Sunday
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() const = 0;
};

// Local time of the machine.
class SystemClock final : public Clock {
 public:
  ClockReading Now() const override;
};
