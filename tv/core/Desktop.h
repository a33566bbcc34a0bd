#pragma once

#include "tv/core/Group.h"

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, std::uint8_t fill);
  void draw() override;
  const TPalette& getPalette() const override;
  std::uint8_t pattern;
};

// The area between menu bar and status line that holds the windows.
class TDesktop : public TGroup {
 public:
  explicit TDesktop(const TRect& bounds);
  void handleEvent(TEvent& event) override;
  TBackground* background = nullptr;
};
