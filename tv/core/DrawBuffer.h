#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A classic text attribute: foreground in the low nibble, background in the high one.
using TColorAttr = std::uint8_t;

// One screen cell: a code page 437 character and its attribute.
struct TScreenCell {
  std::uint8_t ch = ' ';
  TColorAttr attr = 0x07;
  friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

// One row of cells that a view builds before writing it.
class TDrawBuffer {
 public:
  explicit TDrawBuffer(int width = 256) : cells_(static_cast<std::size_t>(width)) {}

  int width() const { return static_cast<int>(cells_.size()); }
  const TScreenCell* data() const { return cells_.data(); }
  TScreenCell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }

  // A character or attribute of 0 leaves that part of the cells as it is.
  void moveChar(int indent, std::uint8_t ch, TColorAttr attr, int count);
  // Text as it stands (attribute 0: the cells keep theirs); returns the number of cells written.
  int moveStr(int indent, std::string_view text, TColorAttr attr);
  // Text whose ~marked~ parts take the high byte of `attrs`, the rest the low byte.
  int moveCStr(int indent, std::string_view text, std::uint16_t attrs);
  void putChar(int indent, std::uint8_t ch);

 private:
  std::vector<TScreenCell> cells_;
};

// Visible length of a text with ~marked~ parts (the tildes take no room).
int cstrLen(std::string_view text);
