/*
 * Turns a clock reading into the exam's wording for time and date.
 */
#pragma once

#include <string>

struct ClockReading;

std::string TimeText(const ClockReading& now);  // always 16 characters
std::string DateText(const ClockReading& now);
