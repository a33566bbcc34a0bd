/*
 * Shows frames of code page 437 cells on a terminal through wide-character curses, and turns what
 * the terminal sends into input results. Construction opens the terminal; after that flush() hands
 * changed cells to curses, and waitInput() alternates between readOne() and a poll() until an
 * event, a resize, a termination or the deadline. Colour pairs are numbered once by setUpColors(),
 * and cellOf() must use the same numbering. suspend() and resume() bracket the time the terminal
 * is given up, and flush() draws nothing in between. close() may be called more than once, and the
 * destructor relies on that.
 */
#include "tv/CursesBackend.h"

#include <curses.h>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "tv/Cp437.h"
#include "tv/Keys.h"
#include "tv/TerminalGuard.h"

namespace {

// How long curses waits after an Esc byte for the rest of a key sequence. A larger value makes a
// lone Esc feel slow; a smaller one can split function keys on a slow connection.
constexpr int kEscDelayMs = 25;
constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);
// Private mode 1002 makes xterm-style terminals report motion while a button is held, which
// readMouse() turns into drag events.
constexpr char kDragReportingOn[] = "\033[?1002h";
constexpr char kDragReportingOff[] = "\033[?1002l";

// PC colour numbers to curses colour numbers.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColorMode { Sixteen, Eight, Mono };

class CursesBackend : public TerminalBackend {
 public:
  CursesBackend();
  ~CursesBackend() override { close(); }

  TPoint screenSize() const override { return size_; }
  int colorCount() const override { return mode_ == ColorMode::Sixteen ? 16 : mode_ == ColorMode::Eight ? 8 : 2; }
  void flush(const TFrameBuffer& frame) override;
  void forceFullRepaint() override { full_ = true; }
  InputResult waitInput(std::chrono::steady_clock::time_point deadline) override;
  void suspend() override;
  void resume() override;
  void close() override;

 private:
  // Nothing means no input is waiting, so waitInput() may sleep. Ignored means input was consumed
  // without giving a result, so it must read again before sleeping.
  enum class Read { Nothing, Ignored, Got };

  void openTerminal();
  void setUpColors();
  void setUpKeys();
  void writeRaw(const char* text) const;
  Read readOne(InputResult& result);
  Read readMouse(InputResult& result);
  Read keyEvent(InputResult& result, std::uint16_t keyCode, std::uint8_t charCode, std::uint8_t modifiers);
  void updateSize();
  cchar_t cellOf(const TScreenCell& cell) const;

  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  // Set only when openTerminal() opened /dev/tty itself. It is the one stream close() closes; in_
  // and out_ merely point to it or to the standard streams.
  FILE* ownTty_ = nullptr;
  SCREEN* screen_ = nullptr;
  int fd_ = -1;
  bool open_ = false;
  bool suspended_ = false;
  bool utf8_ = false;
  ColorMode mode_ = ColorMode::Mono;
  TPoint size_;
  // The cells last handed to curses, row by row in the frame's width; flush() compares against
  // them.
  std::vector<TScreenCell> shown_;
  bool full_ = true;
  // The shape last given to curs_set(); -1 matches no shape, so the next flush() sets it again.
  int cursorShape_ = -1;
  std::unordered_map<int, std::uint16_t> keyMap_;
  std::uint8_t buttonsHeld_ = 0;
  std::chrono::steady_clock::time_point lastDown_;
  // Off the screen, so the first press cannot count as the second half of a double click.
  TPoint lastDownAt_{-1, -1};
};

CursesBackend::CursesBackend() {
  // Must come before nl_langinfo() and newterm(): until then the program runs in the "C" locale,
  // and both the codeset test and curses' wide characters depend on it.
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  openTerminal();
}

void CursesBackend::openTerminal() {
  // When either standard stream is redirected, the controlling terminal is used instead, so the
  // program can still reach the user. Without one, the standard streams are tried after all.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    in_ = stdin;
    out_ = stdout;
  } else {
    ownTty_ = std::fopen("/dev/tty", "r+");
    in_ = ownTty_ != nullptr ? ownTty_ : stdin;
    out_ = ownTty_ != nullptr ? ownTty_ : stdout;
  }
  fd_ = fileno(in_);
  TerminalGuard::install(fileno(out_));
  screen_ = newterm(nullptr, out_, in_);
  // Unlike initscr(), newterm() returns null on failure instead of ending the process, so the
  // caller gets an exception.
  if (screen_ == nullptr) throw std::runtime_error("cannot use the terminal");
  set_term(screen_);
  TerminalGuard::setActive(true);
  open_ = true;
  set_escdelay(kEscDelayMs);
  // Ctrl-C, Ctrl-Z and Ctrl-S now arrive as characters instead of raising signals or stopping
  // output.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Reads return at once; the waiting is done by poll() in waitInput(), which can watch the signal
  // pipe as well.
  timeout(0);
  leaveok(stdscr, FALSE);
  setUpColors();
  setUpKeys();
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  // Stops curses from holding back presses to combine them into clicks. Press and release arrive
  // separately, and readMouse() times double clicks itself.
  mouseinterval(0);
  writeRaw(kDragReportingOn);
  updateSize();
}

void CursesBackend::setUpColors() {
  // The order of the tests matters: COLORS and COLOR_PAIRS are set by start_color().
  if (!has_colors() || start_color() == ERR || COLORS < 8) {
    mode_ = ColorMode::Mono;
    return;
  }
  // 256 combinations plus the untouched pair 0 make 257. Yellow (14) on blue (1) becomes pair 1 +
  // 16 + 14 = 31.
  if (COLORS >= 16 && COLOR_PAIRS >= 257) {
    mode_ = ColorMode::Sixteen;
    for (int bg = 0; bg < 16; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg), static_cast<short>(kCursesColor[fg & 7] + (fg & 8)),
                  static_cast<short>(kCursesColor[bg & 7] + (bg & 8)));
    return;
  }
  mode_ = ColorMode::Eight;
  // Pair 0 is the terminal's own white on black, so the pairs are numbered to give it that place.
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) {
      // White on black gives 0 * 8 + (7 - 7) = 0, white on blue gives 8, and black on white gives
      // 63.
      const int pair = bg * 8 + (7 - fg);
      if (pair != 0 && pair < COLOR_PAIRS)
        init_pair(static_cast<short>(pair), kCursesColor[fg], kCursesColor[bg]);
    }
}

void CursesBackend::setUpKeys() {
  const std::pair<int, std::uint16_t> plain[] = {
      {KEY_UP, kbUp},         {KEY_DOWN, kbDown},       {KEY_LEFT, kbLeft},        {KEY_RIGHT, kbRight},
      {KEY_HOME, kbHome},     {KEY_END, kbEnd},         {KEY_PPAGE, kbPgUp},       {KEY_NPAGE, kbPgDn},
      {KEY_IC, kbIns},        {KEY_DC, kbDel},          {KEY_BTAB, kbShiftTab},    {KEY_BACKSPACE, kbBack},
      {KEY_ENTER, kbEnter},   {KEY_SR, kbShiftUp},      {KEY_SF, kbShiftDown},     {KEY_SLEFT, kbShiftLeft},
      {KEY_SRIGHT, kbShiftRight}, {KEY_SHOME, kbHome},  {KEY_SEND, kbEnd},         {KEY_BREAK, kbCtrlBreak}};
  for (const auto& [code, key] : plain) keyMap_[code] = key;
  // F1..F12 alone, with Shift, with Ctrl and with Alt, numbered as the terminal descriptions do.
  const std::pair<int, std::uint16_t> banks[] = {{0, kbF1}, {12, kbShiftF1}, {24, kbCtrlF1}, {48, kbAltF1}};
  // What follows "ESC [" in xterm's function key sequences, F1 to F12; the modifier number
  // replaces %d. Shift-F5 becomes "ESC [15;2~".
  const char* fkeyTail[] = {"1;%dP", "1;%dQ", "1;%dR", "1;%dS", "15;%d~", "17;%d~",
                            "18;%d~", "19;%d~", "20;%d~", "21;%d~", "23;%d~", "24;%d~"};
  // xterm's modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl. The order must match
  // the banks above: plain, Shift, Ctrl, Alt.
  const int bankModifier[] = {1, 2, 5, 3};
  for (int b = 0; b < 4; ++b) {
    for (int n = 0; n < 12; ++n) {
      // Ctrl-F3 has b = 2 and n = 2, so it is KEY_F(27) and maps to kbCtrlF1 + 2. This needs
      // consecutive key codes within each bank.
      const int code = KEY_F(banks[b].first + n + 1);
      keyMap_[code] = static_cast<std::uint16_t>(banks[b].second + n);
      if (b == 0) continue;
      char sequence[16];
      std::snprintf(sequence, sizeof sequence, "\033[");
      std::snprintf(sequence + 2, sizeof sequence - 2, fkeyTail[n], bankModifier[b]);
      // Zero means the sequence is neither bound nor in conflict with another, so bindings from
      // the terminal description are left alone.
      if (key_defined(sequence) == 0) define_key(sequence, code);
    }
  }
  // Keys that only extended terminal descriptions name; defined as xterm sends them where the description lacks them.
  struct Extended {
    const char* capability;
    const char* xtermSequence;
    std::uint16_t key;
  };
  const Extended extended[] = {
      {"kLFT5", "\033[1;5D", kbCtrlLeft}, {"kRIT5", "\033[1;5C", kbCtrlRight}, {"kHOM5", "\033[1;5H", kbCtrlHome},
      {"kEND5", "\033[1;5F", kbCtrlEnd},  {"kPRV5", "\033[5;5~", kbCtrlPgUp},  {"kNXT5", "\033[6;5~", kbCtrlPgDn},
      {"kUP", "\033[1;2A", kbShiftUp},    {"kDN", "\033[1;2B", kbShiftDown},   {"kLFT", "\033[1;2D", kbShiftLeft},
      {"kRIT", "\033[1;2C", kbShiftRight}};
  int nextCode = KEY_MAX + 1;
  for (const Extended& e : extended) {
    const char* described = tigetstr(const_cast<char*>(e.capability));
    int code = 0;
    // tigetstr() returns null for an absent capability and -1 for a name that is not a string
    // capability. Both leave code at 0, and the xterm sequence is tried next.
    if (described != nullptr && described != reinterpret_cast<char*>(-1)) code = key_defined(described);
    if (code <= 0) {
      code = key_defined(e.xtermSequence);
      if (code <= 0) {
        code = nextCode++;
        define_key(e.xtermSequence, code);
      }
    }
    keyMap_[code] = e.key;
  }
}

void CursesBackend::writeRaw(const char* text) const {
  // The write below bypasses stdio, so buffered output has to go first to keep the bytes in order.
  std::fflush(out_);
  [[maybe_unused]] const ssize_t n = write(fileno(out_), text, std::strlen(text));
}

void CursesBackend::updateSize() {
  winsize ws{};
  // A terminal that reports zero rows or columns does not know its size; curses' own figures then
  // stand.
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
  }
  size_ = {COLS, LINES};
}

// The low four bits of attr are the foreground and the high four the background. For 0x1E, bright
// yellow on blue, sixteen colours give pair 31, while eight give pair 1 * 8 + (7 - 6) = 9 with
// bold standing in for brightness. The bright bit of the background is dropped with eight colours.
cchar_t CursesBackend::cellOf(const TScreenCell& cell) const {
  const int fg = cell.attr & 0x0F;
  const int bg = (cell.attr >> 4) & 0x0F;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (mode_) {
    case ColorMode::Sixteen:
      pair = static_cast<short>(1 + bg * 16 + fg);
      break;
    case ColorMode::Eight:
      pair = static_cast<short>((bg & 7) * 8 + (7 - (fg & 7)));
      if ((fg & 8) != 0) attrs |= A_BOLD;
      break;
    case ColorMode::Mono:
      // Without colours, a background other than black shows as reverse video, a bright foreground
      // as bold, and foregrounds 1 and 9 as underlined.
      if (bg != 0) attrs |= A_REVERSE;
      if ((fg & 8) != 0) attrs |= A_BOLD;
      if ((fg & 7) == 1) attrs |= A_UNDERLINE;
      break;
  }
  cchar_t out{};
  wchar_t text[2] = {L' ', L'\0'};
  if (utf8_) {
    // A zero cell is drawn as a space, because a null character would end the string given to
    // setcchar().
    text[0] = static_cast<wchar_t>(cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch));
    setcchar(&out, text, attrs, pair, nullptr);
    return out;
  }
  const PlainGlyph glyph = plainGlyph(cell.ch);
  const cchar_t* line = nullptr;
  switch (glyph.line) {
    case LineGlyph::None: break;
    case LineGlyph::HLine: line = WACS_HLINE; break;
    case LineGlyph::VLine: line = WACS_VLINE; break;
    case LineGlyph::ULCorner: line = WACS_ULCORNER; break;
    case LineGlyph::URCorner: line = WACS_URCORNER; break;
    case LineGlyph::LLCorner: line = WACS_LLCORNER; break;
    case LineGlyph::LRCorner: line = WACS_LRCORNER; break;
    case LineGlyph::LTee: line = WACS_LTEE; break;
    case LineGlyph::RTee: line = WACS_RTEE; break;
    case LineGlyph::TTee: line = WACS_TTEE; break;
    case LineGlyph::BTee: line = WACS_BTEE; break;
    case LineGlyph::Plus: line = WACS_PLUS; break;
    case LineGlyph::Block: line = WACS_BLOCK; break;
    case LineGlyph::Board: line = WACS_BOARD; break;
    case LineGlyph::CheckerBoard: line = WACS_CKBOARD; break;
    case LineGlyph::Bullet: line = WACS_BULLET; break;
    case LineGlyph::Diamond: line = WACS_DIAMOND; break;
    case LineGlyph::Degree: line = WACS_DEGREE; break;
    case LineGlyph::PlusMinus: line = WACS_PLMINUS; break;
    case LineGlyph::UpArrow: line = WACS_UARROW; break;
    case LineGlyph::DownArrow: line = WACS_DARROW; break;
    case LineGlyph::LeftArrow: line = WACS_LARROW; break;
    case LineGlyph::RightArrow: line = WACS_RARROW; break;
  }
  if (line != nullptr) {
    wchar_t wch[CCHARW_MAX + 1] = {};
    attr_t lineAttrs = 0;
    short unusedPair = 0;
    // The WACS cell carries its own attributes, such as the alternate character set, without which
    // the glyph would show as a plain letter. They are merged with the cell's, and only the colour
    // pair is replaced.
    getcchar(line, wch, &lineAttrs, &unusedPair, nullptr);
    setcchar(&out, wch, lineAttrs | attrs, pair, nullptr);
    return out;
  }
  text[0] = static_cast<wchar_t>(glyph.ascii);
  setcchar(&out, text, attrs, pair, nullptr);
  return out;
}

void CursesBackend::flush(const TFrameBuffer& frame) {
  if (!open_ || suspended_) return;
  const std::size_t count = static_cast<std::size_t>(frame.size.x * frame.size.y);
  if (shown_.size() != count) {
    shown_.assign(count, TScreenCell{});
    full_ = true;
  }
  // Makes the next refresh() clear the terminal and send everything, including cells curses
  // believes are already there.
  if (full_) clearok(curscr, TRUE);
  // Frame and terminal can differ in size around a resize, so only the common part is drawn. The
  // index below still steps by the frame's width.
  const int rows = std::min(frame.size.y, LINES);
  const int cols = std::min(frame.size.x, COLS);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * frame.size.x + x);
      if (!full_ && shown_[i] == frame.cells[i]) continue;
      shown_[i] = frame.cells[i];
      const cchar_t c = cellOf(frame.cells[i]);
      mvadd_wch(y, x, &c);
    }
  }
  full_ = false;
  const int shape = frame.cursorVisible ? (frame.cursorBlock ? 2 : 1) : 0;
  // Comes after the cells because mvadd_wch() moves the curses cursor, and refresh() leaves the
  // terminal's cursor where curses has it.
  if (frame.cursorVisible) move(frame.cursor.y, frame.cursor.x);
  if (shape != cursorShape_) {
    curs_set(shape);
    cursorShape_ = shape;
  }
  refresh();
}

CursesBackend::Read CursesBackend::keyEvent(InputResult& result, std::uint16_t keyCode, std::uint8_t charCode,
                                            std::uint8_t modifiers) {
  result.kind = InputKind::Event;
  result.event = TEvent{};
  result.event.what = evKeyDown;
  result.event.keyDown = {keyCode, charCode, modifiers};
  return Read::Got;
}

// Turns one curses mouse report into at most one event. When a report has several bits set the
// first matching branch wins: press, release, wheel, then motion.
CursesBackend::Read CursesBackend::readMouse(InputResult& result) {
  MEVENT m{};
  if (getmouse(&m) != OK) return Read::Ignored;
  TEvent& e = result.event;
  e = TEvent{};
  e.mouse.where = {m.x, m.y};
  if ((m.bstate & BUTTON_SHIFT) != 0) e.mouse.modifiers |= kbShift;
  if ((m.bstate & BUTTON_CTRL) != 0) e.mouse.modifiers |= kbCtrlShift;
  if ((m.bstate & BUTTON_ALT) != 0) e.mouse.modifiers |= kbAltShift;
  if ((m.bstate & (BUTTON1_PRESSED | BUTTON3_PRESSED)) != 0) {
    const std::uint8_t button = (m.bstate & BUTTON1_PRESSED) != 0 ? mbLeftButton : mbRightButton;
    const auto now = std::chrono::steady_clock::now();
    e.what = evMouseDown;
    e.mouse.buttons = button;
    e.mouse.doubleClick = button == mbLeftButton && e.mouse.where == lastDownAt_ && now - lastDown_ < kDoubleClickTime;
    // A double click forgets its time, so a third quick press starts afresh: left presses on one
    // cell at 0, 200 and 300 ms give single, double, single.
    lastDown_ = e.mouse.doubleClick ? std::chrono::steady_clock::time_point{} : now;
    lastDownAt_ = e.mouse.where;
    buttonsHeld_ |= button;
  } else if ((m.bstate & (BUTTON1_RELEASED | BUTTON3_RELEASED)) != 0) {
    e.what = evMouseUp;
    // A release of either button clears both, and motion is then ignored until the next press.
    buttonsHeld_ = 0;
  } else if ((m.bstate & BUTTON4_PRESSED) != 0) {
    e.what = evMouseWheel;
    e.mouse.wheel = -1;
  } else if ((m.bstate & BUTTON5_PRESSED) != 0) {
    e.what = evMouseWheel;
    e.mouse.wheel = 1;
  } else if ((m.bstate & REPORT_MOUSE_POSITION) != 0 && buttonsHeld_ != 0) {
    e.what = evMouseMove;
    e.mouse.buttons = buttonsHeld_;
  } else {
    return Read::Ignored;
  }
  result.kind = InputKind::Event;
  return Read::Got;
}

CursesBackend::Read CursesBackend::readOne(InputResult& result) {
  wint_t ch = 0;
  const int got = get_wch(&ch);
  if (got == ERR) return Read::Nothing;
  if (got == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      updateSize();
      result.kind = InputKind::Resize;
      return Read::Got;
    }
    if (ch == KEY_MOUSE) return readMouse(result);
    const auto found = keyMap_.find(static_cast<int>(ch));
    if (found == keyMap_.end()) return Read::Ignored;
    // Enter and Backspace also get a character code, so they give the same event whether curses
    // reports a key code or a plain character.
    return keyEvent(result, found->second, found->second == kbEnter ? kbEnter : found->second == kbBack ? kbBack : 0, 0);
  }
  if (ch == kbEsc) {
    // Terminals send Alt with a key as Esc followed by that key. The read does not wait, so a lone
    // Esc finds nothing here and is reported as Esc.
    wint_t next = 0;
    const int more = get_wch(&next);
    if (more == OK) {
      if (next < 0x80 && altCode(static_cast<char>(next)) != kbNoKey)
        return keyEvent(result, altCode(static_cast<char>(next)), 0, kbAltShift);
      if (next >= '0' && next <= '9') return keyEvent(result, static_cast<std::uint16_t>(kbAlt0 + (next - '0')), 0, kbAltShift);
      if (next == ' ') return keyEvent(result, kbAltSpace, 0, kbAltShift);
      if (next == '-') return keyEvent(result, kbAltMinus, 0, kbAltShift);
      // Not an Alt combination: the character goes back to curses for the next readOne(), and Esc
      // is delivered first.
      unget_wch(static_cast<wchar_t>(next));
    } else if (more == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));  // a function key after Esc is taken as it is
    }
    return keyEvent(result, kbEsc, kbEsc, 0);
  }
  if (ch == '\r' || ch == '\n') return keyEvent(result, kbEnter, kbEnter, 0);
  if (ch == 127 || ch == 8) return keyEvent(result, kbBack, kbBack, 0);
  // Enter and Backspace were taken above, as their characters are also below 32. The other control
  // characters use their number as key code, so Ctrl-A is 1.
  if (ch < 32) return keyEvent(result, static_cast<std::uint16_t>(ch), static_cast<std::uint8_t>(ch), 0);
  const auto typed = typedCp437(static_cast<char32_t>(ch));
  if (!typed) return Read::Ignored;
  return keyEvent(result, *typed, *typed, 0);
}

InputResult CursesBackend::waitInput(std::chrono::steady_clock::time_point deadline) {
  InputResult result;
  for (;;) {
    // Reading comes before polling because curses may already hold input that poll() cannot see.
    // It also means waiting input is delivered even when the deadline has passed.
    const Read read = readOne(result);
    if (read == Read::Got) return result;
    if (read == Read::Ignored) continue;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return InputResult{};
    // The cast rounds down; without the added millisecond, a remainder of 0.4 ms would become 0
    // and the loop would spin until the deadline.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {TerminalGuard::signalFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(wait));
    if (ready < 0) continue;  // a signal: its byte is on the pipe
    if (ready == 0) return InputResult{};
    if ((fds[1].revents & POLLIN) != 0) {
      const TerminalGuard::Pending pending = TerminalGuard::take();
      if (pending.terminate) return InputResult{InputKind::Terminate, {}};
      if (pending.resize) {
        updateSize();
        return InputResult{InputKind::Resize, {}};
      }
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return InputResult{InputKind::Terminate, {}};
    if ((fds[0].revents & POLLIN) != 0) {
      int available = 0;
      // Readable with no bytes available means end of file. Treating it as termination keeps the
      // loop from spinning on a terminal that has gone.
      if (ioctl(fd_, FIONREAD, &available) == 0 && available == 0) return InputResult{InputKind::Terminate, {}};
    }
  }
}

void CursesBackend::suspend() {
  if (!open_ || suspended_) return;
  // Mouse reporting is turned off before the terminal is given up; otherwise its sequences would
  // reach whoever reads the terminal next as typed text.
  writeRaw(kDragReportingOff);
  mousemask(0, nullptr);
  endwin();
  TerminalGuard::setActive(false);
  suspended_ = true;
}

void CursesBackend::resume() {
  if (!open_ || !suspended_) return;
  suspended_ = false;
  TerminalGuard::setActive(true);
  // The first refresh() after endwin() returns the terminal to curses' modes, so it precedes the
  // mouse setup.
  refresh();
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  writeRaw(kDragReportingOn);
  updateSize();
  // The screen and cursor may have been changed in the meantime, so the next flush() repaints
  // everything and sets the cursor shape again.
  full_ = true;
  cursorShape_ = -1;
}

void CursesBackend::close() {
  if (!open_) return;
  // Cleared first, so a later call, such as the destructor's after an explicit close(), does
  // nothing.
  open_ = false;
  if (!suspended_) {
    writeRaw(kDragReportingOff);
    mousemask(0, nullptr);
    endwin();
  }
  TerminalGuard::setActive(false);
  // The curses screen still refers to the stream, so it is deleted before the stream is closed.
  delscreen(screen_);
  screen_ = nullptr;
  if (ownTty_ != nullptr) std::fclose(ownTty_);
  ownTty_ = nullptr;
}

}  // namespace

std::unique_ptr<TerminalBackend> makeCursesBackend() { return std::make_unique<CursesBackend>(); }
