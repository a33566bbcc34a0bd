#pragma once

#include <chrono>
#include <vector>

#include "tv/core/DrawBuffer.h"
#include "tv/core/Event.h"
#include "tv/core/Geometry.h"

// A whole screen of cells, row by row.
struct TFrameBuffer {
  TPoint size;
  std::vector<TScreenCell> cells;
  TPoint cursor;
  bool cursorVisible = false;
  bool cursorBlock = false;

  void resize(TPoint newSize) {
    size = newSize;
    cells.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y), TScreenCell{});
  }
  TScreenCell& at(int x, int y) { return cells[index(x, y)]; }
  const TScreenCell& at(int x, int y) const { return cells[index(x, y)]; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x);
  }
};

// What waiting for input can bring besides an event.
enum class InputKind {
  Event,      // a key or mouse event in `event`
  Resize,     // the terminal has a new size
  Timeout,    // the deadline passed
  Terminate,  // SIGHUP or SIGTERM, or the terminal went away (end of file, I/O error)
};

struct InputResult {
  InputKind kind = InputKind::Timeout;
  TEvent event;
};

// The seam between the views and the terminal: the ncursesw terminal in the
// program, a virtual screen in tests.
class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;

  virtual TPoint screenSize() const = 0;
  // Colours the terminal can show (16, 8 or 2).
  virtual int colorCount() const = 0;
  // Shows the frame, sending only what differs from what is on the terminal.
  virtual void flush(const TFrameBuffer& frame) = 0;
  // The next flush sends every cell, whatever the terminal is thought to show.
  virtual void forceFullRepaint() = 0;
  // Sleeps until input, a resize, a signal, or the deadline; never spins.
  virtual InputResult waitInput(std::chrono::steady_clock::time_point deadline) = 0;
  // Gives the terminal back (normal line mode, cursor shown) and takes it again;
  // after resume the next flush redraws everything.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Gives the terminal back for good (also done by the destructor).
  virtual void close() = 0;
};
