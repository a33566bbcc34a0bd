#pragma once

#include <string>

#include "tv/core/View.h"

// Button flags.
inline constexpr std::uint8_t bfNormal = 0x00;
inline constexpr std::uint8_t bfDefault = 0x01;    // pressed by Enter anywhere in the dialog
inline constexpr std::uint8_t bfLeftJust = 0x02;   // title at the left instead of centred
inline constexpr std::uint8_t bfBroadcast = 0x04;  // broadcasts its command to the owner

// A button with a ~hot~ letter and a shadow. Pressing it issues its command
// (infoPtr = the button), or with bfBroadcast sends it as a broadcast to
// its owner. It is pressed by the mouse (press and release inside), by
// Space or Enter when focused, by Alt with the hot letter, and by the hot
// letter alone when no text-taking control has the key. Disabled while
// its command is.
class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string title, Command command, std::uint8_t flags);

  bool isDisabled() const;
  virtual void press();

  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(std::uint16_t mask, bool enable) override;
  const TPalette& getPalette() const override;

  std::string title;
  Command command;
  std::uint8_t flags;
  bool amDefault;

 private:
  // Tab skips a button whose command is disabled.
  void followCommandSet();
  void drawState(bool down);
  void pressWithMouse(TEvent& event);
  bool takesKey(const KeyEventInfo& key) const;

  bool down_ = false;  // shown pressed while the mouse holds it
};
