#pragma once

#include "tv/core/View.h"

// A scroll bar; broadcasts cmScrollBarChanged to its owner when its value changes.
class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);

  void setParams(int value, int min, int max, int pageStep, int arrowStep);
  void setRange(int min, int max);
  void setValue(int value);
  void setStep(int pageStep, int arrowStep);
  int value = 0;
  int minValue = 0;
  int maxValue = 0;
  int pageStep = 1;
  int arrowStep = 1;

  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;
  bool vertical() const { return size.x == 1; }
  // The keys of the scroll bar (arrows and pages along it); true when used.
  bool handleKey(std::uint16_t keyCode);

 private:
  int length() const;
  int thumbPosition() const;
};
