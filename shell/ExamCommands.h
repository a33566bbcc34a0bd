/*
 * Gives the exam's own commands fixed, distinct numbers, so that a handler can tell which one was
 * sent.
 */
#pragma once

#include "tv/Commands.h"

inline constexpr Command cmNewQuestion = 203;
inline constexpr Command cmComment = 204;
inline constexpr Command cmAnswer = 205;
inline constexpr Command cmCalculator = 1000;
inline constexpr Command cmDosShell = 1001;
inline constexpr Command cmAbout = 1002;
inline constexpr Command cmDebug = 1003;
// Broadcast by every calculator button.
inline constexpr Command cmCalcButton = 100;
