#include <gtest/gtest.h>

#include <stdexcept>

#include "tv/Cp437.h"
#include "tv/Colors.h"
#include "tv/Desktop.h"
#include "tv/Keys.h"
#include "tv/Program.h"
#include "tv/VirtualBackend.h"
#include "tv/Window.h"

namespace {

class App : public TApplication {
 public:
  explicit App(std::unique_ptr<VirtualBackend> backend) : TApplication(std::move(backend)) { initialise(); }
  void idle() override { ++idles; }
  void outOfMemory() override { ++outOfMemoryCalls; }
  int idles = 0;
  int outOfMemoryCalls = 0;
};

// `width` cells of row `y` from column `x`, as UTF-8.
std::string cells(const VirtualBackend& screen, int x, int y, int width) {
  return cp437ToUtf8(screen.rowCp437(y).substr(static_cast<std::size_t>(x), static_cast<std::size_t>(width)));
}

struct Fixture {
  Fixture(TPoint size = {80, 25}) {
    auto backend = std::make_unique<VirtualBackend>(size);
    screen = backend.get();
    app = std::make_unique<App>(std::move(backend));
  }
  TWindow* window(TRect bounds, std::string title, int number = wnNoNumber) {
    return static_cast<TWindow*>(app->validView(std::make_unique<TWindow>(bounds, std::move(title), number)));
  }
  VirtualBackend* screen;
  std::unique_ptr<App> app;
};

TEST(CoreProgram, DesktopShowsItsPatternAndQuitEndsTheRun) {
  Fixture f;
  bool seen = false;
  f.screen->action([&] {
    seen = true;
    EXPECT_EQ(cells(*f.screen, 0, 1, 3), "░░░");
    EXPECT_EQ(f.screen->cell(0, 1).attr, 0x71);
  });
  f.screen->key(kbAltX);
  TEvent quit;
  quit.what = evCommand;
  quit.message.command = cmQuit;
  f.screen->action([&] { f.app->putEvent(quit); });
  f.app->run();
  EXPECT_TRUE(seen);
  EXPECT_GT(f.app->idles, 0);
}

TEST(CoreProgram, ExhaustedScriptFailsTheRun) {
  Fixture f;
  EXPECT_THROW(f.app->run(), std::runtime_error);
}

TEST(CoreProgram, WindowFrameTitleIconsAndShadow) {
  Fixture f;
  f.window(TRect(10, 2, 40, 10), "Hello", 3);
  f.screen->action([&] {
    EXPECT_EQ(cells(*f.screen, 10, 3, 30), "╔═[■]══════ Hello ═════3═[↑]═╗");
    EXPECT_EQ(cells(*f.screen, 10, 10, 30), "╚═══════════════════════════─┘");
    EXPECT_EQ(f.screen->cell(10, 3).attr, 0x1F);  // active frame
    EXPECT_EQ(f.screen->cell(40, 4).attr, kShadowAttr);
    EXPECT_EQ(f.screen->cell(41, 11).attr, kShadowAttr);
    EXPECT_EQ(f.screen->cell(11, 11).attr, 0x71);  // the shadow starts two columns in
    EXPECT_EQ(f.screen->cell(40, 3).attr, 0x71);   // and one row down
  });
  f.screen->key(kbAltX);
  f.screen->action([&] { f.app->endModal(cmQuit); });
  f.app->run();
}

}  // namespace
