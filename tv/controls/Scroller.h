#pragma once

#include "tv/core/View.h"

class TScrollBar;

// A view onto a larger area, scrolled by its two scroll bars and the keyboard.
class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical);

  void setLimit(int x, int y);
  void scrollTo(int x, int y);
  virtual void scrollDraw();
  TPoint delta;  // the scroll offset
  TPoint limit;  // the size of the whole area

  void changeBounds(const TRect& bounds) override;
  void handleEvent(TEvent& event) override;
  void setState(std::uint16_t mask, bool enable) override;
  const TPalette& getPalette() const override;

  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;
};
