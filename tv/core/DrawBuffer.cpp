#include "tv/core/DrawBuffer.h"

#include <algorithm>

void TDrawBuffer::moveChar(int indent, std::uint8_t ch, TColorAttr attr, int count) {
  for (int i = std::max(indent, 0); i < indent + count && i < width(); ++i) {
    if (ch != 0) cells_[static_cast<std::size_t>(i)].ch = ch;
    if (attr != 0) cells_[static_cast<std::size_t>(i)].attr = attr;
  }
}

int TDrawBuffer::moveStr(int indent, std::string_view text, TColorAttr attr) {
  int written = 0;
  for (char c : text) {
    const int i = indent + written;
    if (i >= width()) break;
    if (i >= 0) {
      cells_[static_cast<std::size_t>(i)].ch = static_cast<std::uint8_t>(c);
      if (attr != 0) cells_[static_cast<std::size_t>(i)].attr = attr;
    }
    ++written;
  }
  return written;
}

int TDrawBuffer::moveCStr(int indent, std::string_view text, std::uint16_t attrs) {
  const auto normal = static_cast<TColorAttr>(attrs & 0xFF);
  const auto marked = static_cast<TColorAttr>(attrs >> 8);
  bool inMark = false;
  int written = 0;
  for (char c : text) {
    if (c == '~') {
      inMark = !inMark;
      continue;
    }
    const int i = indent + written;
    if (i >= width()) break;
    if (i >= 0) cells_[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(c), inMark ? marked : normal};
    ++written;
  }
  return written;
}

void TDrawBuffer::putChar(int indent, std::uint8_t ch) {
  if (indent >= 0 && indent < width()) cells_[static_cast<std::size_t>(indent)].ch = ch;
}

int cstrLen(std::string_view text) {
  int length = 0;
  for (char c : text)
    if (c != '~') ++length;
  return length;
}
