/*
 * Puts probe views into windows on a test desktop and checks how focus, events, clipping, stacking
 * and colours pass between desktop, window and view. Calls on f.screen only queue input and
 * checks, which f.run() then plays in order, so an action sees the effect of everything queued
 * before it. Expectations outside an action run at once, during set-up. Locals captured by an
 * action must therefore live until the run returns.
 */
#include <gtest/gtest.h>

#include "tests/tv/CoreFixture.h"
#include "tv/core/Colors.h"
#include "tv/core/Keys.h"

namespace {

struct Probes {
  TWindow* window;
  TProbe* a;
  TProbe* b;
  TProbe* c;
};

// The probes sit on separate rows, which are screen rows 2, 3 and 4, so a click can hit exactly
// one. The window owns them; the returned pointers are only for looking at them and changing them.
Probes threeProbes(CoreFixture& f) {
  TWindow* w = f.window(TRect(0, 0, 40, 10));
  auto* a = w->insertView(std::make_unique<TProbe>(TRect(1, 1, 5, 2), 'a'));
  auto* b = w->insertView(std::make_unique<TProbe>(TRect(1, 2, 5, 3), 'b'));
  auto* c = w->insertView(std::make_unique<TProbe>(TRect(1, 3, 5, 4), 'c'));
  return {w, a, b, c};
}

TEST(CoreGroup, FirstSelectableInsertedHasTheFocusAndTabCyclesInInsertionOrder) {
  CoreFixture f;
  Probes p = threeProbes(f);
  EXPECT_EQ(p.window->current, p.a);
  EXPECT_TRUE(p.a->getState(sfFocused));
  f.screen->keys({kbTab});
  f.screen->action([&] { EXPECT_EQ(p.window->current, p.b); });
  // From b, the first Tab reaches c and the second wraps to a.
  f.screen->keys({kbTab, kbTab});
  f.screen->action([&] {
    EXPECT_EQ(p.window->current, p.a);  // wrapped round
    EXPECT_TRUE(p.a->getState(sfFocused));
    EXPECT_FALSE(p.c->getState(sfFocused));
  });
  f.screen->keys({kbShiftTab});
  f.screen->action([&] { EXPECT_EQ(p.window->current, p.c); });
  f.run();
}

TEST(CoreGroup, TabSkipsHiddenDisabledAndUnselectableViews) {
  CoreFixture f;
  Probes p = threeProbes(f);
  p.b->setState(sfDisabled, true);
  // The complement is computed as an int, so it is cast back to the 16 bits of the options field.
  p.c->options &= static_cast<std::uint16_t>(~ofSelectable);
  auto* d = p.window->insertView(std::make_unique<TProbe>(TRect(1, 4, 5, 5), 'd'));
  auto* e = p.window->insertView(std::make_unique<TProbe>(TRect(1, 5, 5, 6), 'e'));
  // Now b is disabled, c unselectable and d hidden, which leaves e as the only stop after a.
  d->hide();
  f.screen->keys({kbTab});
  f.screen->action([&] { EXPECT_EQ(p.window->current, e); });
  f.run();
}

TEST(CoreGroup, FocusMovesWithTheSelectedWindowAndBroadcastsTell) {
  CoreFixture f;
  Probes first = threeProbes(f);
  // Inserting a window selects it, so the focus leaves the first window without any input.
  TWindow* second = f.window(TRect(10, 5, 50, 15));
  auto* s = second->insertView(std::make_unique<TProbe>(TRect(1, 1, 5, 2), 's'));
  EXPECT_TRUE(s->getState(sfFocused));
  EXPECT_FALSE(first.a->getState(sfFocused));
  EXPECT_TRUE(first.a->getState(sfSelected));  // still its window's current
  EXPECT_TRUE(second->getState(sfActive));
  EXPECT_FALSE(first.window->getState(sfActive));
  // Selecting the window is enough: its remembered current view a regains the focus, and s hears a
  // broadcast that the focus was released.
  first.window->select();
  EXPECT_TRUE(first.a->getState(sfFocused));
  EXPECT_EQ(f.app->desktop->current, first.window);
  EXPECT_EQ(f.app->desktop->first(), first.window);  // ofTopSelect brought it to the front
  EXPECT_TRUE(s->heard(cmReleasedFocus));
}

TEST(CoreGroup, KeysGoToPreProcessThenFocusedThenPostProcess) {
  CoreFixture f;
  Probes p = threeProbes(f);
  p.b->options |= ofPreProcess;
  p.c->options |= ofPostProcess;
  // A probe that consumes keys would stop the event, so consuming is switched off to let a single
  // key reach all three stages.
  p.a->consumeKeys = false;
  p.b->consumeKeys = false;
  f.screen->key('x');
  f.screen->action([&] {
    EXPECT_EQ(p.b->keys, 1);
    EXPECT_EQ(p.a->keys, 1);
    EXPECT_EQ(p.c->keys, 1);
  });
  // The switch is queued so that it happens between the two keys. Set directly, it would already
  // apply to 'x'.
  f.screen->action([&] { p.b->consumeKeys = true; });
  f.screen->key('y');
  f.screen->action([&] {
    EXPECT_EQ(p.b->keys, 2);
    EXPECT_EQ(p.a->keys, 1);  // taken in pre-process
    EXPECT_EQ(p.c->keys, 1);
  });
  f.run();
}

TEST(CoreGroup, BroadcastsReachEveryViewAndMessageNamesWhoTookIt) {
  CoreFixture f;
  Probes p = threeProbes(f);
  // The result is the view that cleared the event, or null if none did. The probes record the
  // broadcast without clearing it.
  EXPECT_EQ(message(p.window, evBroadcast, 900, nullptr), nullptr);
  for (TProbe* v : {p.a, p.b, p.c}) EXPECT_TRUE(v->heard(900));
  class TTaker : public TView {
   public:
    using TView::TView;
    void handleEvent(TEvent& event) override {
      if (event.what == evBroadcast) clearEvent(event);
    }
  };
  TView* taker = p.window->insert(std::make_unique<TTaker>(TRect(0, 0, 1, 1)));
  // The view must have broadcasts in its mask to be offered them.
  taker->eventMask |= evBroadcast;
  EXPECT_EQ(message(p.window, evBroadcast, 901, nullptr), taker);
}

TEST(CoreGroup, MouseGoesToTheTopmostViewUnderIt) {
  CoreFixture f;
  TWindow* w = f.window(TRect(0, 0, 40, 10));
  auto* below = w->insertView(std::make_unique<TProbe>(TRect(1, 1, 10, 5), 'b'));
  auto* above = w->insertView(std::make_unique<TProbe>(TRect(5, 1, 15, 5), 't'));
  // With this option a click that selects a view is also delivered to it, so every click shows up
  // in the counts.
  above->options |= ofFirstClick;
  below->options |= ofFirstClick;
  // The window's origin is (0,1) on the screen: the desktop starts below the menu row.
  f.screen->click({6, 3});
  f.screen->click({2, 3});
  f.screen->action([&] {
    EXPECT_EQ(above->clicks, 1);
    EXPECT_EQ(below->clicks, 1);
    EXPECT_EQ(f.cells(1, 3, 14), "bbbbtttttttttt");  // overlap drawn in z-order
  });
  // The restacking reverses the overlap in columns 5 to 9: the lower view now shows all nine of
  // its columns, leaving five for the other.
  f.screen->action([&] { below->makeFirst(); });
  f.screen->click({6, 3});
  f.screen->action([&] {
    EXPECT_EQ(below->clicks, 2);
    EXPECT_EQ(f.cells(1, 3, 14), "bbbbbbbbbttttt");
  });
  f.run();
}

TEST(CoreGroup, FirstClickOnAnUnselectedViewOnlySelectsItWithoutOfFirstClick) {
  CoreFixture f;
  Probes p = threeProbes(f);
  p.c->options |= ofFirstClick;
  f.screen->click({2, 3});  // b: selected, click eaten
  f.screen->click({2, 3});  // b again: now it gets the click
  f.screen->click({2, 4});  // c: selected and clicked at once
  f.screen->action([&] {
    EXPECT_EQ(p.b->clicks, 1);
    EXPECT_EQ(p.c->clicks, 1);
    EXPECT_EQ(p.window->current, p.c);
  });
  f.run();
}

TEST(CoreGroup, ClickOnABackWindowBringsItToTheFront) {
  CoreFixture f;
  TWindow* back = f.window(TRect(0, 0, 30, 10), "Back");
  TWindow* front = f.window(TRect(10, 3, 40, 13), "Front");
  EXPECT_EQ(f.app->desktop->first(), front);
  // This point is desktop (2, 4), inside the back window but left of the front one, which starts
  // at column 10.
  f.screen->click({2, 5});
  f.screen->action([&] {
    EXPECT_EQ(f.app->desktop->first(), back);
    EXPECT_TRUE(back->getState(sfActive));
    EXPECT_FALSE(front->getState(sfActive));
    EXPECT_EQ(f.cells(29, 1, 1), "╗");  // back's frame now over front's
  });
  f.run();
}

TEST(CoreGroup, ViewsAreClippedToTheirOwners) {
  CoreFixture f;
  TWindow* w = f.window(TRect(0, 0, 20, 6));
  // Without its shadow, the window leaves the desktop pattern visible in column 20, right beside
  // the frame.
  w->state &= static_cast<std::uint16_t>(~sfShadow);
  w->insert(std::make_unique<TProbe>(TRect(15, 2, 30, 3), 'x'));  // reaches past the window
  f.paint();
  EXPECT_EQ(f.cells(14, 3, 7), " xxxxx░");  // over the frame, but not past the window
}

TEST(CoreGroup, PalettesResolveThroughTheOwnerChain) {
  CoreFixture f;
  TWindow* blue = f.window(TRect(0, 0, 20, 6));
  auto* probe = blue->insertView(std::make_unique<TProbe>(TRect(1, 1, 2, 2), 'p'));
  EXPECT_EQ(probe->mapColor(window_color::kFrameActive), 0x1F);
  EXPECT_EQ(probe->mapColor(window_color::kScrollerNormal), 0x1E);
  // The palette is looked up on each call, so the change reaches the probe without inserting it
  // again.
  blue->palette = wpGrayWindow;
  EXPECT_EQ(probe->mapColor(window_color::kFrameActive), 0x7F);
  EXPECT_EQ(probe->mapColor(99), kErrorAttr);  // beyond the palette
  // A colour pair is mapped byte by byte: the high 2 gives 0x7F and the low 6 gives 0x70.
  EXPECT_EQ(probe->getColor(0x0206), 0x7F70);
}

TEST(CoreGroup, MonochromeScreensGetTheMonochromePalette) {
  CoreFixture f({80, 25}, 2);
  f.paint();
  // On the colour screen this desktop cell has the attribute 0x71.
  EXPECT_EQ(f.screen->cell(0, 1).attr, 0x07);
}

TEST(CoreGroup, RemovingTheCurrentViewSelectsTheNextOne) {
  CoreFixture f;
  TWindow* back = f.window(TRect(0, 0, 30, 10), "Back");
  TWindow* front = f.window(TRect(10, 3, 40, 13), "Front");
  // Only the back window is examined from here on, since destroy takes the front one out of the
  // desktop.
  f.app->desktop->destroy(front);
  EXPECT_EQ(f.app->desktop->current, back);
  EXPECT_TRUE(back->getState(sfActive));
}

}  // namespace
