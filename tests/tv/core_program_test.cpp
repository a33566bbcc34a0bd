/*
 * Runs the application loop on scripted input and checks how a run ends and what the desktop and a
 * framed window draw. A script meant to succeed must end the loop itself, with a quit command or
 * endModal, because run() throws once the script is used up.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/tv/CoreFixture.h"
#include "tv/core/Colors.h"
#include "tv/core/Keys.h"

namespace {

TEST(CoreProgram, DesktopShowsItsPatternAndQuitEndsTheRun) {
  CoreFixture f;
  // Proves that the action really ran; otherwise its expectations could be skipped unnoticed.
  bool seen = false;
  f.screen->action([&] {
    seen = true;
    EXPECT_EQ(f.cells(0, 1, 3), "░░░");
    EXPECT_EQ(f.screen->cell(0, 1).attr, 0x71);
  });
  f.screen->key(kbAltX);
  f.screen->action([&] { f.app->putEvent(command(cmQuit)); });
  f.app->run();
  EXPECT_TRUE(seen);
  EXPECT_GT(f.app->idles, 0);
}

TEST(CoreProgram, ExhaustedScriptFailsTheRun) {
  CoreFixture f;
  EXPECT_THROW(f.app->run(), std::runtime_error);
}

TEST(CoreProgram, WindowFrameTitleIconsAndShadow) {
  CoreFixture f;
  // On screen the window covers columns 10 to 39 and rows 3 to 10, so column 40 and row 11 already
  // belong to the shadow.
  f.window(TRect(10, 2, 40, 10), "Hello", 3);
  f.screen->action([&] {
    EXPECT_EQ(f.cells(10, 3, 30), "╔═[■]══════ Hello ═════3═[↑]═╗");
    EXPECT_EQ(f.cells(10, 10, 30), "╚═══════════════════════════─┘");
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
