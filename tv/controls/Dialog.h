#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tv/controls/Window.h"

// Colour indices of a dialog's palette that its controls map onto.
namespace dialog_color {
inline constexpr std::uint8_t kStaticText = 6;
inline constexpr std::uint8_t kLabelNormal = 7;
inline constexpr std::uint8_t kLabelHighlight = 8;
inline constexpr std::uint8_t kLabelShortcut = 9;
inline constexpr std::uint8_t kButtonNormal = 10;
inline constexpr std::uint8_t kButtonDefault = 11;
inline constexpr std::uint8_t kButtonSelected = 12;
inline constexpr std::uint8_t kButtonDisabled = 13;
inline constexpr std::uint8_t kButtonShortcut = 14;
inline constexpr std::uint8_t kButtonShadow = 15;
inline constexpr std::uint8_t kInputNormal = 19;
inline constexpr std::uint8_t kInputSelected = 20;
inline constexpr std::uint8_t kInputArrows = 21;
inline constexpr std::uint8_t kHistoryArrow = 22;
inline constexpr std::uint8_t kHistorySides = 23;
inline constexpr std::uint8_t kListNormal = 26;
inline constexpr std::uint8_t kListFocused = 27;
inline constexpr std::uint8_t kListSelected = 28;
inline constexpr std::uint8_t kListDivider = 29;
inline constexpr std::uint8_t kInfoPane = 30;
}  // namespace dialog_color

// A gray window with a double frame that can be moved and closed but not
// resized. Run modally it ends with the command of the button pressed:
// Esc and the close icon end it with cmCancel, Enter presses the default
// button (a cmDefault broadcast).
class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string title);

  void handleEvent(TEvent& event) override;
  bool valid(Command command) override;
  const TPalette& getPalette() const override;
};

// Runs the dialog modally on the desktop of the running program and
// releases it; returns the command that ended it (cmCancel, unshown, once
// the program has shut down). `collect` is called with
// that command while the dialog still exists, to take its data.
Command execDialog(std::unique_ptr<TDialog> dialog, const std::function<void(Command)>& collect = {});
// The running program's desktop size; empty once it has shut down.
TPoint desktopSize();
// A rectangle of `width` by `height` centred on the desktop, in its coordinates.
TRect centredOnDesktop(int width, int height);
