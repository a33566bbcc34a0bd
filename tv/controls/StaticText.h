#pragma once

#include <string>
#include <vector>

#include "tv/core/View.h"

// Text wrapped at word boundaries inside the view. A line that begins with
// the character 3 is centred; "\n" breaks a line.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string text);

  virtual std::string getText() const;
  void setText(std::string text);
  void draw() override;
  const TPalette& getPalette() const override;

  // Shows the text exactly as it stands: no centring marks, no "\n" breaks.
  bool literal = false;

 protected:
  std::string text_;
};

// The rows that `text` fills in `width` columns: each row's characters and
// whether it is centred.
struct WrappedRow {
  std::string text;
  bool centred = false;
};
std::vector<WrappedRow> wrapStaticText(const std::string& text, int width, bool literal);
