#pragma once

#include <cstdint>

// Key codes. A key that types a character of code page 437 (letters, digits,
// punctuation, Space, Enter 13, Tab 9, Backspace 8, Esc 27, Ctrl-letters 1..26)
// has keyCode == charCode; every other key has a code from 0x100 up.
inline constexpr std::uint16_t kbNoKey = 0;
inline constexpr std::uint16_t kbCtrlA = 1;
inline constexpr std::uint16_t kbCtrlC = 3;
inline constexpr std::uint16_t kbBack = 8;
inline constexpr std::uint16_t kbTab = 9;
inline constexpr std::uint16_t kbEnter = 13;
inline constexpr std::uint16_t kbEsc = 27;
inline constexpr std::uint16_t kbSpace = 32;

inline constexpr std::uint16_t kbShiftTab = 0x100;
inline constexpr std::uint16_t kbUp = 0x101;
inline constexpr std::uint16_t kbDown = 0x102;
inline constexpr std::uint16_t kbLeft = 0x103;
inline constexpr std::uint16_t kbRight = 0x104;
inline constexpr std::uint16_t kbHome = 0x105;
inline constexpr std::uint16_t kbEnd = 0x106;
inline constexpr std::uint16_t kbPgUp = 0x107;
inline constexpr std::uint16_t kbPgDn = 0x108;
inline constexpr std::uint16_t kbIns = 0x109;
inline constexpr std::uint16_t kbDel = 0x10A;
inline constexpr std::uint16_t kbCtrlLeft = 0x10B;
inline constexpr std::uint16_t kbCtrlRight = 0x10C;
inline constexpr std::uint16_t kbCtrlHome = 0x10D;
inline constexpr std::uint16_t kbCtrlEnd = 0x10E;
inline constexpr std::uint16_t kbCtrlPgUp = 0x10F;
inline constexpr std::uint16_t kbCtrlPgDn = 0x110;
inline constexpr std::uint16_t kbShiftUp = 0x111;
inline constexpr std::uint16_t kbShiftDown = 0x112;
inline constexpr std::uint16_t kbShiftLeft = 0x113;
inline constexpr std::uint16_t kbShiftRight = 0x114;
inline constexpr std::uint16_t kbCtrlBreak = 0x115;

// F1..F12, then with Shift, Ctrl and Alt: kbF1 + n - 1 and so on.
inline constexpr std::uint16_t kbF1 = 0x120;
inline constexpr std::uint16_t kbShiftF1 = 0x130;
inline constexpr std::uint16_t kbCtrlF1 = 0x140;
inline constexpr std::uint16_t kbAltF1 = 0x150;
inline constexpr std::uint16_t kbF2 = kbF1 + 1, kbF3 = kbF1 + 2, kbF5 = kbF1 + 4, kbF10 = kbF1 + 9;
inline constexpr std::uint16_t kbCtrlF5 = kbCtrlF1 + 4;
inline constexpr std::uint16_t kbAltF3 = kbAltF1 + 2, kbAltF4 = kbAltF1 + 3;

// Alt with a letter: kbAltA + (letter - 'A'); with a digit: kbAlt0 + digit.
inline constexpr std::uint16_t kbAltA = 0x160;
inline constexpr std::uint16_t kbAltX = kbAltA + ('X' - 'A');
inline constexpr std::uint16_t kbAlt0 = 0x180;
inline constexpr std::uint16_t kbAltSpace = 0x18A;
inline constexpr std::uint16_t kbAltMinus = 0x18B;

// The letter of an Alt-letter key code, or 0.
char altLetter(std::uint16_t keyCode);
// The Alt-letter key code of a letter (either case), or kbNoKey.
std::uint16_t altCode(char letter);
