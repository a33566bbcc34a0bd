#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tv/core/View.h"

struct TMenu;

// One entry of a menu: a command with an optional key binding and key text
// ("Alt-X"), a sub-menu, or a separator line (empty name).
class TMenuItem {
 public:
  TMenuItem(std::string itemName, Command itemCommand, std::uint16_t itemKey, std::uint16_t itemHelp = hcNoContext,
            std::string itemParam = {});
  TMenuItem(std::string itemName, std::uint16_t itemKey, std::unique_ptr<TMenu> items,
            std::uint16_t itemHelp = hcNoContext);

  bool isSeparator() const { return name.empty(); }

  std::string name;
  Command command = 0;
  std::uint16_t keyCode = 0;
  std::uint16_t helpCtx = hcNoContext;
  std::string param;
  std::unique_ptr<TMenu> subMenu;
};

// A separator line between groups of items.
TMenuItem newLine();

struct TMenu {
  TMenu& add(TMenuItem item) {
    items.push_back(std::move(item));
    return *this;
  }
  std::vector<TMenuItem> items;
};

// Builds a menu bar's menus in the framework's manner:
//   TSubMenu("~F~ile", kbAltF) + TMenuItem(...) + newLine() + TSubMenu("~W~indows", kbAltW) + ...
// An item goes into the last sub-menu; a sub-menu goes beside the others.
class TSubMenu {
 public:
  TSubMenu(std::string name, std::uint16_t keyCode, std::uint16_t helpCtx = hcNoContext);

  friend TSubMenu operator+(TSubMenu menu, TMenuItem item);
  friend TSubMenu operator+(TSubMenu menu, TSubMenu next);
  std::unique_ptr<TMenu> release() { return std::move(menu_); }

 private:
  std::unique_ptr<TMenu> menu_;
};

// What happened inside an open menu.
struct MenuOutcome {
  enum class Kind { Chosen, Close, CloseAll, Left, Right, ToTitle } kind = Kind::Close;
  Command command = 0;
  int title = -1;
};

class TMenuBar;

// The colour of an item's text (low byte) and of its ~marked~ part (high
// byte) in the menu palette, which the status line shares.
std::uint16_t menuItemColors(const TView& view, bool selected, bool enabled);

// What the menu bar and its boxes share: the items, the highlighted one,
// and the look of items (normal, dimmed while disabled, selected).
class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* items);

  bool itemEnabled(const TMenuItem& item) const;
  // The item bound to the key anywhere in `menu` and its sub-menus.
  const TMenuItem* findKeyBinding(const TMenu& tree, std::uint16_t keyCode) const;
  int hotItem(const KeyEventInfo& key, bool altOnly) const;
  virtual TRect getItemRect(int index) const = 0;
  int itemAt(TPoint global) const;

  std::uint16_t getHelpCtx() const override;
  const TPalette& getPalette() const override;

  TMenu* menu;
  int current = -1;

 protected:
  void drawItemText(TDrawBuffer& row, int x, const TMenuItem& item, bool selected) const;
};

// The menu bar on the top row. Its items open their sub-menus (F10, an
// Alt-letter, Alt-Space for the triple-bar system menu, or a click); the
// key bindings of every item work while the menus are closed.
class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TSubMenu menus);
  TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menus);

  // Runs the menus from title `title`, with its box open or not, until an
  // item is chosen (its command is then put as an event) or they close.
  void run(int title, bool open);
  bool isOpen() const { return current >= 0; }

  TRect getItemRect(int index) const override;
  void draw() override;
  void handleEvent(TEvent& event) override;

 private:
  MenuOutcome runBox(int title);
  void finish(Command command);
  int step(int from, int delta) const;

  std::unique_ptr<TMenu> menus_;
};

// A drop-down box of items under a title of the bar (or beside the item of
// a box for a nested sub-menu).
class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* items);

  // The bounds for `menu` with its top-left corner at `where`, kept inside `limits`.
  static TRect boundsFor(const TMenu& menu, TPoint where, const TRect& limits);
  MenuOutcome run(TMenuBar& bar, bool nested);

  TRect getItemRect(int index) const override;
  void draw() override;

 private:
  int step(int from, int delta) const;
  std::optional<MenuOutcome> choose(TMenuBar& bar, int index);
};
