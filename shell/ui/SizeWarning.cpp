#include "shell/ui/SizeWarning.h"

#include "tv/core/Colors.h"
#include "tv/core/DrawBuffer.h"

namespace {

TRect bottomRow(const TRect& screen) { return TRect(screen.a.x, screen.b.y - 1, screen.b.x, screen.b.y); }

}  // namespace

TSizeWarning::TSizeWarning(const TRect& screen) : TView(bottomRow(screen)) {
  growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  eventMask = 0;
  showIfTooSmall();
}

void TSizeWarning::changeBounds(const TRect& bounds) {
  TView::changeBounds(bounds);
  showIfTooSmall();
}

// Judged by its own row, which spans the screen and stands on its last line.
void TSizeWarning::showIfTooSmall() {
  const bool tooSmall = size.x < kExamScreenSize.x || origin.y + 1 < kExamScreenSize.y;
  if (tooSmall)
    show();
  else
    hide();
}

void TSizeWarning::draw() {
  const auto color = static_cast<TColorAttr>(getColor(menu_color::kShortcut));
  TDrawBuffer row(size.x);
  row.moveChar(0, ' ', color, size.x);
  row.moveStr(0, kSmallTerminalText, color);  // the row's width cuts it
  writeLine(0, 0, size.x, 1, row);
}

const TPalette& TSizeWarning::getPalette() const { return menuPalette(); }
