#pragma once

#include <cstdint>

#include "tv/core/Commands.h"
#include "tv/core/Geometry.h"

// What an event is; masks combine them.
inline constexpr std::uint16_t evNothing = 0x0000;
inline constexpr std::uint16_t evMouseDown = 0x0001;
inline constexpr std::uint16_t evMouseUp = 0x0002;
inline constexpr std::uint16_t evMouseMove = 0x0004;
inline constexpr std::uint16_t evMouseAuto = 0x0008;
inline constexpr std::uint16_t evMouseWheel = 0x0020;
inline constexpr std::uint16_t evKeyDown = 0x0010;
inline constexpr std::uint16_t evCommand = 0x0100;
inline constexpr std::uint16_t evBroadcast = 0x0200;

inline constexpr std::uint16_t evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
inline constexpr std::uint16_t evKeyboard = evKeyDown;
inline constexpr std::uint16_t evMessage = 0xFF00;

// Mouse buttons.
inline constexpr std::uint8_t mbLeftButton = 0x01;
inline constexpr std::uint8_t mbRightButton = 0x02;

// Shift states of a key or mouse event.
inline constexpr std::uint8_t kbShift = 0x01;
inline constexpr std::uint8_t kbCtrlShift = 0x02;
inline constexpr std::uint8_t kbAltShift = 0x04;

struct MouseEventInfo {
  TPoint where;  // global (screen) coordinates
  std::uint8_t buttons = 0;
  std::uint8_t modifiers = 0;
  bool doubleClick = false;
  int wheel = 0;  // -1 up, +1 down
};

// keyCode names the key (tv/Keys.h); charCode is the code page 437 character
// it types, 0 for keys that type none (function keys, Alt-letters, arrows).
struct KeyEventInfo {
  std::uint16_t keyCode = 0;
  std::uint8_t charCode = 0;
  std::uint8_t modifiers = 0;
};

struct MessageEventInfo {
  Command command = 0;
  void* infoPtr = nullptr;
  long infoLong = 0;
};

struct TEvent {
  std::uint16_t what = evNothing;
  MouseEventInfo mouse;
  KeyEventInfo keyDown;
  MessageEventInfo message;
};
