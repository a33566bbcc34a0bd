#pragma once

#include <string>

#include "tv/controls/StaticText.h"

// A control's caption with a ~hot~ letter. The hot letter (with Alt always,
// alone when no text-taking control has the key) and a click focus the
// linked control; the label shows highlighted while that control has the focus.
class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string text, TView* target);

  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;

  TView* link;
};
