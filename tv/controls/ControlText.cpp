/*
 * Reads the tilde-marked letter of a title and matches keys against it. Both matchers go through
 * hotKey(), which returns upper case, so the typed letter is raised before comparing.
 */
#include "tv/controls/ControlText.h"

#include "tv/core/Keys.h"

namespace {
constexpr char kTripleBar = '\xF0';
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char hotKey(std::string_view title) {
  const auto open = title.find('~');
  // "E~x~it" gives 'X'; a title without a tilde, with one only at its end, or with "~~" first
  // gives 0.
  if (open == std::string_view::npos || open + 1 >= title.size() || title[open + 1] == '~') return 0;
  return upperAscii(title[open + 1]);
}

std::string plainTitle(std::string_view title) {
  std::string plain;
  for (char c : title)
    if (c != '~') plain += c;
  return plain;
}

bool isAltHotKey(std::string_view title, const KeyEventInfo& key) {
  const char hot = hotKey(title);
  if (hot == 0) return false;
  if (hot == kTripleBar) return key.keyCode == kbAltSpace;
  const char letter = altLetter(key.keyCode);
  return letter != 0 && upperAscii(letter) == hot;
}

bool isPlainHotKey(std::string_view title, const KeyEventInfo& key) {
  const char hot = hotKey(title);
  if (hot == 0 || key.charCode == 0 || (key.modifiers & kbAltShift) != 0) return false;
  return upperAscii(static_cast<char>(key.charCode)) == hot;
}
