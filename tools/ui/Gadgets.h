#pragma once

#include "tools/ClockText.h"
#include "tools/FreeMemory.h"
#include "tv/core/View.h"

class Clock;

// The time of day to the second, over the right end of the menu bar.
class TClockGadget : public TView {
 public:
  TClockGadget(const TRect& bounds, const Clock& clock);
  void update();
  void draw() override;

 private:
  ClockTicker ticker_;
};

// The free bytes of the heap, over the right end of the status line.
class TMemoryGadget : public TView {
 public:
  explicit TMemoryGadget(const TRect& bounds);
  void update();
  void draw() override;

 private:
  FreeMemoryMonitor monitor_;
};

// Where the application puts them, from its own extent.
TRect ClockGadgetBounds(const TRect& extent);
TRect MemoryGadgetBounds(const TRect& extent);
