#pragma once

#include <string>
#include <vector>

#include "tv/core/View.h"

// One entry of the status line: its text (with ~highlighted~ parts; an
// empty text makes a key binding that shows nothing), key and command.
struct TStatusItem {
  TStatusItem(std::string itemText, std::uint16_t itemKey, Command itemCommand)
      : text(std::move(itemText)), keyCode(itemKey), command(itemCommand) {}
  std::string text;
  std::uint16_t keyCode;
  Command command;
};

// The items shown while the focused view's help context lies in [min, max].
struct TStatusDef {
  TStatusDef(std::uint16_t firstContext, std::uint16_t lastContext) : min(firstContext), max(lastContext) {}
  friend TStatusDef operator+(TStatusDef def, TStatusItem item) {
    def.items.push_back(std::move(item));
    return def;
  }
  std::uint16_t min;
  std::uint16_t max;
  std::vector<TStatusItem> items;
};

// The bottom row. It shows the items of the definition for the current help
// context; their keys work anywhere (pre-process) and a click on an item
// issues its command. An item whose command is disabled is dimmed and inert.
class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, std::vector<TStatusDef> contexts);

  // The items for the help context of the focused view (null when none).
  const std::vector<TStatusItem>* currentItems() const;
  int itemAt(TPoint global) const;

  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;

  std::vector<TStatusDef> defs;

 private:
  bool enabled(const TStatusItem& item) const;
  void issue(const TStatusItem& item);

  int selected_ = -1;  // the item the mouse holds
};
