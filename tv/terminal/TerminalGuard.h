#pragma once

#include <string_view>

// Gives the terminal back on every way out of the program: normal end,
// fatal stop, hang-up, termination and interrupt signals, and crashes.
// Signals that the event loop must hear of (resize, hang-up, termination)
// are turned into bytes on a self-pipe that the loop polls.
class TerminalGuard {
 public:
  // What the signals since the last take() asked for.
  struct Pending {
    bool resize = false;
    bool terminate = false;
  };

  // Saves the terminal's settings of `ttyFd` and installs the handlers;
  // call before the screen is taken. Installs once per process.
  static void install(int ttyFd);
  // While the screen is taken, restore() has something to undo.
  static void setActive(bool on);
  // Written after the restore sequence on a terminal without an alternate
  // screen, so that the last frame does not stay (at most 63 bytes are kept).
  static void setClearSequence(std::string_view sequence);
  // Read end of the self-pipe.
  static int signalFd();
  static Pending take();
  // Leaves the alternate screen (or clears the screen), shows the cursor, ends mouse reporting and
  // puts the saved settings back. Async-signal-safe; does nothing when not active.
  static void restore();
};
