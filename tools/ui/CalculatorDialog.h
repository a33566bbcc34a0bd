#pragma once

#include "tools/Calculator.h"
#include "tv/controls/Dialog.h"

// Broadcast by every calculator button.
inline constexpr Command cmCalcButton = 100;

// The calculator's one-line display; it holds the focus and takes every key.
class TCalculatorDisplay : public TView {
 public:
  explicit TCalculatorDisplay(const TRect& bounds);

  const Calculator& calculator() const { return calculator_; }

  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;

 private:
  Calculator calculator_;
};

// A non-modal calculator window; each one keeps its own state.
class TCalculatorDialog : public TDialog {
 public:
  TCalculatorDialog();
};
