#include "tv/controls/StaticText.h"

#include <algorithm>

#include "tv/controls/Dialog.h"

namespace {
constexpr char kCentreMark = '\x03';
}

std::vector<WrappedRow> wrapStaticText(const std::string& text, int width, bool literal) {
  std::vector<WrappedRow> rows;
  if (width <= 0) return rows;
  const auto w = static_cast<std::size_t>(width);
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool centred = false;
    if (!literal && text[pos] == kCentreMark) {
      centred = true;
      ++pos;
    }
    std::size_t lineEnd = literal ? std::string::npos : text.find('\n', pos);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    do {
      std::size_t take = std::min(w, lineEnd - pos);
      if (pos + take < lineEnd && text[pos + take] != ' ') {
        // Break after the last blank of the row, unless one word fills it.
        const std::size_t blank = text.rfind(' ', pos + take - 1);
        if (blank != std::string::npos && blank > pos) take = blank - pos;
      }
      std::size_t rowEnd = pos + take;
      while (rowEnd > pos && text[rowEnd - 1] == ' ' && rowEnd < lineEnd) --rowEnd;
      rows.push_back({text.substr(pos, rowEnd - pos), centred});
      pos += take;
      while (pos < lineEnd && text[pos] == ' ') ++pos;
    } while (pos < lineEnd);
    pos = lineEnd + 1;
  }
  return rows;
}

TStaticText::TStaticText(const TRect& bounds, std::string text) : TView(bounds), text_(std::move(text)) {
  growMode |= gfGrowHiX;
}

std::string TStaticText::getText() const { return text_; }

void TStaticText::setText(std::string text) {
  text_ = std::move(text);
  drawView();
}

void TStaticText::draw() {
  const auto color = static_cast<TColorAttr>(getColor(1));
  const auto rows = wrapStaticText(getText(), size.x, literal);
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer row(size.x);
    row.moveChar(0, ' ', color, size.x);
    if (y < static_cast<int>(rows.size())) {
      const WrappedRow& line = rows[static_cast<std::size_t>(y)];
      const int indent = line.centred ? (size.x - static_cast<int>(line.text.size())) / 2 : 0;
      row.moveStr(indent, line.text, color);
    }
    writeLine(0, y, size.x, 1, row);
  }
}

const TPalette& TStaticText::getPalette() const {
  static const TPalette palette{dialog_color::kStaticText};
  return palette;
}
