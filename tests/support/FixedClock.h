#pragma once

#include "textutil/Clock.h"

// A clock that reads what the test set.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(ClockReading reading = {}) : reading_(reading) {}
  void Set(const ClockReading& reading) { reading_ = reading; }
  ClockReading Now() const override { return reading_; }

 private:
  ClockReading reading_;
};
