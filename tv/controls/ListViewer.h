#pragma once

#include <string>
#include <vector>

#include "tv/core/View.h"

class TScrollBar;

// Broadcast by a list viewer to its owner when an item is chosen (double
// click); infoPtr is the viewer.
inline constexpr Command cmListItemSelected = 70;

// A scrolling list of texts with one focused item, tied to a vertical
// scroll bar: arrows, PgUp/PgDn, Home/End and the mouse move the focus, a
// double click chooses, and typed letters search for the first item that
// begins with them (in either case).
class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, TScrollBar* vScrollBar);

  virtual std::string getText(int item) const = 0;
  virtual void focusItem(int item);
  virtual void selectItem(int item);
  void setRange(int count);

  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;

  TScrollBar* vScrollBar;
  int range = 0;
  int focused = 0;
  int topItem = 0;

 private:
  bool handleKey(const KeyEventInfo& key);
  bool search(char typed);
  void updateScrollBar();

  std::string search_;
};

// A list viewer over a list of texts that it keeps.
class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, TScrollBar* vScrollBar);

  void newList(std::vector<std::string> texts);
  const std::vector<std::string>& list() const { return items_; }
  std::string getText(int item) const override;

 private:
  std::vector<std::string> items_;
};
