#pragma once

#include <cstdint>

using Command = std::uint16_t;

// The framework's standard commands.
inline constexpr Command cmValid = 0;
inline constexpr Command cmQuit = 1;
inline constexpr Command cmError = 2;
inline constexpr Command cmMenu = 3;
inline constexpr Command cmClose = 4;
inline constexpr Command cmZoom = 5;
inline constexpr Command cmResize = 6;
inline constexpr Command cmNext = 7;
inline constexpr Command cmPrev = 8;
inline constexpr Command cmHelp = 9;
inline constexpr Command cmOK = 10;
inline constexpr Command cmCancel = 11;
inline constexpr Command cmYes = 12;
inline constexpr Command cmNo = 13;
inline constexpr Command cmDefault = 14;
