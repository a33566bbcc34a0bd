#pragma once

#include "tv/core/View.h"

// The screen the exam is laid out for.
inline constexpr TPoint kExamScreenSize{80, 25};
inline constexpr char kSmallTerminalText[] = "Terminal smaller than the exam needs (80x25)";

// A line over the status line, shown while the terminal is smaller than the
// exam's screen: the exam goes on working, and the student knows why parts
// of it are cut off.
class TSizeWarning : public TView {
 public:
  // `screen` is the application's extent; the line takes its bottom row.
  explicit TSizeWarning(const TRect& screen);
  void changeBounds(const TRect& bounds) override;
  void draw() override;
  const TPalette& getPalette() const override;

 private:
  void showIfTooSmall();
};
