#pragma once

#include <cstdint>

// Command numbers as the windowing layer numbers them (the same type, so that
// the program can pass these straight to its menus and status line).
using Command = std::uint16_t;

inline constexpr Command cmNewQuestion = 203;
inline constexpr Command cmComment = 204;
inline constexpr Command cmAnswer = 205;
inline constexpr Command cmCalculator = 1000;
inline constexpr Command cmDosShell = 1001;
inline constexpr Command cmAbout = 1002;
inline constexpr Command cmDebug = 1003;
