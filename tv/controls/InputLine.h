#pragma once

#include <string>

#include "tv/core/View.h"

// A one-line text field of at most `maxLen` characters of code page 437.
// It scrolls sideways, with arrows at the ends while text lies beyond them;
// Ins switches between inserting and overwriting. Its text is selected when
// it gets the focus, so that typing replaces it. A masked field shows every
// character as an asterisk. Its text stays in one buffer, big enough from
// the start, which is wiped when the line goes: a typed password leaves no
// copy behind.
class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int limit);
  ~TInputLine() override;

  std::string getData() const { return data; }
  // The text into the caller's buffer, without a copy in between (for masked lines).
  void copyDataTo(std::string& target) const { target.assign(data); }
  void setData(const std::string& text);
  void selectAll(bool enable);

  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(std::uint16_t mask, bool enable) override;
  const TPalette& getPalette() const override;

  std::string data;
  int maxLen;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;
  bool masked = false;

 private:
  bool hasSelection() const { return selStart < selEnd; }
  void deleteSelection();
  void typeChar(char c);
  bool handleKey(const KeyEventInfo& key);
  void keepCursorVisible();
};
