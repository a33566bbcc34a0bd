#include "tv/terminal/TerminalDescription.h"

#include <curses.h>
#include <term.h>

#include <cstring>

// Without the delays ("$<5>") that descriptions of old terminals ask for:
// emulators need none, and they are not part of what is sent.
std::string withoutPadding(const char* s) {
  std::string out;
  for (; *s != '\0'; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end != nullptr) {
        s = end;
        continue;
      }
    }
    out += *s;
  }
  return out;
}

std::string describedString(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return withoutPadding(s);
}

bool usableDescription(const char* name, int fd) {
  int error = 0;
  if (setupterm(name, fd, &error) != OK) return false;
  const bool placesCursor = !describedString("cup").empty();
  del_curterm(cur_term);
  return placesCursor;
}
