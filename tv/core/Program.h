#pragma once

#include <bitset>
#include <functional>
#include <memory>

#include "tv/core/Backend.h"
#include "tv/core/Group.h"

class TDesktop;

// The enabled state of every command.
class TCommandSet {
 public:
  TCommandSet() { bits_.set(); }
  bool has(Command command) const { return bits_.test(command); }
  void enable(Command command) { bits_.set(command); }
  void disable(Command command) { bits_.reset(command); }

 private:
  std::bitset<65536> bits_;
};

// The root of the view tree: owns the terminal back end, the event loop, the
// command set, the desktop, menu bar and status line.
class TProgram : public TGroup {
 public:
  explicit TProgram(std::unique_ptr<TerminalBackend> backend);
  ~TProgram() override;

  // Builds desktop, status line and menu bar through the virtual init
  // functions; call it at the start of the derived constructor's body.
  void initialise();
  // The status line and menu bar are controls above this layer, so they are
  // held as plain views.
  virtual std::unique_ptr<TView> initStatusLine(const TRect& bounds);
  virtual std::unique_ptr<TView> initMenuBar(const TRect& bounds);
  virtual std::unique_ptr<TDesktop> initDesktop(const TRect& bounds);

  // Runs until cmQuit ends the loop.
  virtual void run();
  void getEvent(TEvent& event) override;
  void putEvent(const TEvent& event) override;
  void handleEvent(TEvent& event) override;
  virtual void idle();
  const TPalette& getPalette() const override;

  // Inserts the view into the desktop when valid; otherwise discards it and returns null.
  TView* validView(std::unique_ptr<TView> view);
  virtual void outOfMemory();

  // Inserts a view made by `make`; std::bad_alloc while making or inserting
  // it counts as a failed check.
  TView* validView(const std::function<std::unique_ptr<TView>()>& make);

  // The whole screen repainted and sent to the terminal now, every cell of
  // it (whatever else wrote to the terminal is painted over).
  void redraw();
  void invalidate() { needsRepaint_ = true; }
  bool isPainting() const { return painting_; }
  TFrameBuffer& frameBuffer() { return frame_; }
  // Keeps a removed view alive until the main loop is back at its top, so
  // that a view may close itself from its own handler.
  void retire(std::unique_ptr<TView> view);
  // Changes the command set; the views hear of it (cmCommandSetChanged)
  // before the next wait for input.
  void setCommandEnabled(Command command, bool enabled);
  void suspend();
  void resume();
  // SIGHUP, SIGTERM, or the terminal gone: the default gives the terminal
  // back and ends the process; the application runs its orderly shutdown.
  virtual void terminate();
  // Destroys every subview and gives the terminal back for good; safe to
  // call once, before the destructor.
  void shutDown();

  // The view that places the terminal's cursor instead of the focused one:
  // a view that runs its own loop without taking the focus (an open menu).
  // Returns the one it replaces; null gives the place back to the focus.
  TView* holdCursor(TView* view);

  TerminalBackend& backend() { return *backend_; }
  TCommandSet& commands() { return commands_; }
  const TCommandSet& commands() const { return commands_; }

  // The program now running (set by the constructor, cleared by the
  // destructor); message boxes and modal dialogs find the desktop through it.
  static TProgram* application;
  TDesktop* desktop = nullptr;
  TView* menuBar = nullptr;
  TView* statusLine = nullptr;

 private:
  void paint();
  void placeCursor();
  void resizeScreen();
  void offerToStatusLine(TEvent& event);

  std::unique_ptr<TerminalBackend> backend_;
  TCommandSet commands_;
  TFrameBuffer frame_;
  std::vector<std::unique_ptr<TView>> retired_;
  TView* cursorHolder_ = nullptr;
  bool needsRepaint_ = true;
  bool painting_ = false;
  bool commandSetChanged_ = false;
  bool shutDown_ = false;
  bool hasPending_ = false;
  TEvent pending_;
};

// The program with the standard look and the window keys of an application.
class TApplication : public TProgram {
 public:
  explicit TApplication(std::unique_ptr<TerminalBackend> backend);
  void handleEvent(TEvent& event) override;
};
