#include "tv/core/Desktop.h"

#include "tv/core/Colors.h"

TBackground::TBackground(const TRect& bounds, std::uint8_t fill) : TView(bounds), pattern(fill) {
  growMode = gfGrowHiX | gfGrowHiY;
  eventMask = 0;
}

void TBackground::draw() {
  TDrawBuffer b(size.x);
  b.moveChar(0, pattern, mapColor(1), size.x);
  writeLine(0, 0, size.x, size.y, b);
}

const TPalette& TBackground::getPalette() const {
  static const TPalette palette{app_color::kBackground};
  return palette;
}

namespace {

constexpr std::uint8_t kLightShade = 176;

}  // namespace

TDesktop::TDesktop(const TRect& bounds) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofSelectable;
  background = insertView(std::make_unique<TBackground>(getExtent(), kLightShade));
}

void TDesktop::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what != evCommand) return;
  const auto selectable = [](TView* v) { return (v->options & ofSelectable) != 0 && v->getState(sfVisible); };
  if (event.message.command == cmNext) {
    // The top window goes to the back; the one below it comes forward.
    if (current != nullptr) current->putInFrontOf(background);
    if (TView* top = firstThat(selectable)) top->select();
    clearEvent(event);
  } else if (event.message.command == cmPrev) {
    TView* back = nullptr;
    forEach([&](TView* v) {
      if (selectable(v)) back = v;
    });
    if (back != nullptr) back->select();
    clearEvent(event);
  }
}
