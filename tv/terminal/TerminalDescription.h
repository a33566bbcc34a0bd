#pragma once

#include <string>

// `s` without the delays ("$<5>") that descriptions of old terminals ask for.
std::string withoutPadding(const char* s);

// A string of the current terminal description, without the padding that
// descriptions of old terminals ask for; empty when it has none.
std::string describedString(const char* name);

// Whether the named description (TERM's when null) exists and can place the
// cursor; leaves no description current.
bool usableDescription(const char* name, int fd);
