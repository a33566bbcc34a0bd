#include "tools/ui/CalculatorDialog.h"

#include <memory>

#include "tv/controls/Button.h"

namespace {

// Row by row, as the buttons stand: 27 is the left arrow, 241 plus-minus.
constexpr const char* kButtonTitles[20] = {"C", "\x1B", "%", "\xF1", "7", "8", "9", "/", "4", "5",
                                           "6", "*",    "1", "2",    "3", "-", "0", ".", "=", "+"};

}  // namespace

TCalculatorDisplay::TCalculatorDisplay(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  eventMask = evKeyDown | evBroadcast | evMouseDown;
  // Where the next digit comes in, right of the number, for screen readers.
  setCursor(size.x - 1, 0);
}

void TCalculatorDisplay::draw() {
  const auto color = static_cast<TColorAttr>(getColor(1));
  TDrawBuffer row(size.x);
  row.moveStr(0, CalculatorDisplayRow(calculator_, size.x), color);
  writeLine(0, 0, size.x, 1, row);
}

void TCalculatorDisplay::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evKeyDown) {
    calculator_.Key(event.keyDown.charCode);
    drawView();
    clearEvent(event);
  } else if (event.what == evBroadcast && event.message.command == cmCalcButton && event.message.infoPtr) {
    const auto* button = static_cast<const TButton*>(event.message.infoPtr);
    if (!button->title.empty()) calculator_.Key(static_cast<unsigned char>(button->title[0]));
    drawView();
    clearEvent(event);
  }
}

const TPalette& TCalculatorDisplay::getPalette() const {
  static const TPalette palette{dialog_color::kInputNormal};
  return palette;
}

TCalculatorDialog::TCalculatorDialog() : TDialog(TRect(5, 3, 29, 18), "Calculator") {
  options |= ofFirstClick;
  for (int i = 0; i < 20; ++i) {
    const int x = 2 + 5 * (i % 4);
    const int y = 4 + 2 * (i / 4);
    auto button = std::make_unique<TButton>(TRect(x, y, x + 5, y + 2), kButtonTitles[i], cmCalcButton, bfBroadcast);
    button->options &= static_cast<std::uint16_t>(~ofSelectable);
    insert(std::move(button));
  }
  insert(std::make_unique<TCalculatorDisplay>(TRect(3, 2, 21, 3)));
}
