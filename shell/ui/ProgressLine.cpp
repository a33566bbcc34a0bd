#include "shell/ui/ProgressLine.h"

#include <memory>

#include "tv/core/DrawBuffer.h"
#include "tv/core/Program.h"

namespace {

constexpr int kFewFiles = 10;
constexpr auto kLongRun = std::chrono::milliseconds(200);
// Redrawn at most this often: the figure is for the eye, not for the record.
constexpr auto kRedrawEvery = std::chrono::milliseconds(50);
// The normal text of the menu bar and the status line in the application's palette.
constexpr std::uint8_t kLineColor = 2;

class TProgressLine final : public TView {
 public:
  explicit TProgressLine(const TRect& bounds) : TView(bounds) { growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY; }

  void setText(std::string text) { text_ = std::move(text); }

  void draw() override {
    const auto color = static_cast<TColorAttr>(getColor(kLineColor));
    TDrawBuffer row(size.x);
    row.moveChar(0, ' ', color, size.x);
    const std::string shown = text_.substr(0, static_cast<std::size_t>(size.x));
    row.moveStr((size.x - static_cast<int>(shown.size())) / 2, shown, color);
    writeLine(0, 0, size.x, 1, row);
  }

 private:
  std::string text_;
};

// The desktop's bottom row, just above the status line.
TRect LineBounds(const TRect& extent) {
  TRect r = extent;
  r.b.y -= 1;
  r.a.y = r.b.y - 1;
  return r;
}

}  // namespace

ScreenProgress::ScreenProgress(TProgram& program, std::string what) : program_(program), what_(std::move(what)) {}

ScreenProgress::~ScreenProgress() {
  if (line_ == nullptr) return;
  program_.remove(line_);
  program_.redraw();
}

void ScreenProgress::Advance(int done, int total) {
  const Clock::time_point now = Clock::now();
  if (line_ == nullptr) {
    if (total <= kFewFiles && now - started_ < kLongRun) return;
    line_ = program_.insert(std::make_unique<TProgressLine>(LineBounds(program_.getExtent())));
  } else if (done < total && now - drawn_ < kRedrawEvery) {
    return;
  }
  static_cast<TProgressLine*>(line_)->setText(what_ + ": " + std::to_string(done) + " of " + std::to_string(total));
  program_.redraw();
  drawn_ = now;
}
