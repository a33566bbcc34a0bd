#pragma once

#include <array>
#include <string>
#include <vector>

#include "tv/core/Backend.h"

// Turns frames into the terminal's control strings (from its terminfo
// description): only the cells that differ from what the terminal shows,
// built into one string so that a frame goes out in one write.
class FrameWriter {
 public:
  enum class Colors { Sixteen, Eight, Mono };

  // Reads the terminal's strings; call once the terminal is set up.
  void load(Colors colors, bool unicode);
  // Forgets what the terminal shows: the next frame sends every cell.
  void invalidate() { shown_.clear(); }
  // The output that brings the terminal from the last frame to `frame`.
  std::string update(const TFrameBuffer& frame);

 private:
  void appendGlyph(std::string& out, std::uint8_t ch) const;
  void appendCursor(std::string& out, const TFrameBuffer& frame);

  Colors colors_ = Colors::Mono;
  bool unicode_ = true;
  std::array<std::string, 256> attrStrings_;
  std::string cup_, civis_, cnorm_, cvvis_, enacs_, smacs_, rmacs_;
  std::vector<TScreenCell> shown_;
  TPoint shownSize_;
  int cursorState_ = -1;  // 0 hidden, 1 normal, 2 block; -1 unknown
  TPoint cursorAt_{-1, -1};
};
