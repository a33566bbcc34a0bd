#pragma once

#include <chrono>
#include <string>

#include "codec/ConversionProgress.h"

class TProgram;
class TView;

// The line on the desktop's bottom row that tells the student what the
// program is doing and how far it is ("... 120 of 1000"): shown once a
// conversion has more than a few files to do or has run past 200 ms, and
// removed again when it is destroyed.
class ScreenProgress final : public ConversionProgress {
 public:
  ScreenProgress(TProgram& program, std::string what);
  ~ScreenProgress() override;
  ScreenProgress(const ScreenProgress&) = delete;
  ScreenProgress& operator=(const ScreenProgress&) = delete;

  void Advance(int done, int total) override;

 private:
  using Clock = std::chrono::steady_clock;

  TProgram& program_;
  std::string what_;
  TView* line_ = nullptr;
  Clock::time_point started_ = Clock::now();
  Clock::time_point drawn_{};
};
