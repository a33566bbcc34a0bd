#pragma once

#include <string>
#include <string_view>

#include "tv/core/Event.h"

// Helpers the controls share for titles with a ~hot~ letter.

// The marked letter of a title, upper-cased; 0 when there is none.
char hotKey(std::string_view title);
// The title without its tildes.
std::string plainTitle(std::string_view title);
// Alt with the title's hot letter; for the triple bar (240) it is Alt-Space.
bool isAltHotKey(std::string_view title, const KeyEventInfo& key);
// The hot letter typed alone (either case, no Alt).
bool isPlainHotKey(std::string_view title, const KeyEventInfo& key);
// ASCII upper case; other code page 437 characters stay as they are.
char upperAscii(char c);
