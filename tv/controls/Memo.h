#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tv/core/View.h"

class TScrollBar;

// A small multi-line editor of at most `bufSize` bytes, a line break
// counting two (it is stored as CR LF). Enter breaks a line, Backspace and
// Delete join lines, Ins switches between inserting and overwriting;
// arrows, Home, End, PgUp, PgDn, Ctrl-Home and Ctrl-End move. Typing stops
// at the limit. Tied to a vertical scroll bar.
class TMemo : public TView {
 public:
  TMemo(const TRect& bounds, TScrollBar* bar, int limit);

  // The whole text, line breaks as CR LF.
  std::string getText() const;
  // CR LF, LF and a lone CR all break lines; text beyond the limit is dropped.
  void setText(std::string_view text);
  int byteCount() const;
  TPoint cursorPosition() const { return cursorAt_; }  // column, line

  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(std::uint16_t mask, bool enable) override;
  const TPalette& getPalette() const override;

  TScrollBar* vScrollBar;
  int bufSize;

 private:
  std::string& line() { return lines_[static_cast<std::size_t>(cursorAt_.y)]; }
  int lineLength(int y) const { return static_cast<int>(lines_[static_cast<std::size_t>(y)].size()); }
  int lastLine() const { return static_cast<int>(lines_.size()) - 1; }
  bool handleKey(const KeyEventInfo& key);
  void typeChar(char c);
  void breakLine();
  void backspace();
  void deleteChar();
  void moveTo(int x, int y);
  void trackCursor();

  std::vector<std::string> lines_{std::string()};
  TPoint cursorAt_;
  TPoint delta_;
  bool overwrite_ = false;
};
