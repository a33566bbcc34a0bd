#include "tv/core/Keys.h"

char altLetter(std::uint16_t keyCode) {
  if (keyCode >= kbAltA && keyCode <= kbAltA + ('Z' - 'A')) return static_cast<char>('A' + (keyCode - kbAltA));
  return 0;
}

std::uint16_t altCode(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') return static_cast<std::uint16_t>(kbAltA + (letter - 'A'));
  return kbNoKey;
}
