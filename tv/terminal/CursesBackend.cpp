#include "tv/terminal/CursesBackend.h"

#include <curses.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>
#include <unordered_map>

#include "textutil/Cp437.h"
#include "tv/terminal/FrameWriter.h"
#include "tv/core/Keys.h"
#include "tv/terminal/TerminalGuard.h"

namespace {

constexpr int kEscDelayMs = 25;
constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);
constexpr char kDragReportingOn[] = "\033[?1002h";
constexpr char kDragReportingOff[] = "\033[?1002l";

class CursesBackend : public TerminalBackend {
 public:
  CursesBackend();
  ~CursesBackend() override { close(); }

  TPoint screenSize() const override { return size_; }
  int colorCount() const override {
    return colors_ == FrameWriter::Colors::Sixteen ? 16 : colors_ == FrameWriter::Colors::Eight ? 8 : 2;
  }
  void flush(const TFrameBuffer& frame) override;
  void forceFullRepaint() override { writer_.invalidate(); }
  InputResult waitInput(std::chrono::steady_clock::time_point deadline) override;
  void suspend() override;
  void resume() override;
  void close() override;

 private:
  enum class Read { Nothing, Ignored, Got };

  void openTerminal();
  void setUpOutput();
  void writeAll(const std::string& text) const;
  void setUpKeys();
  void writeRaw(const char* text) const;
  Read readOne(InputResult& result);
  Read readMouse(InputResult& result);
  Read keyEvent(InputResult& result, std::uint16_t keyCode, std::uint8_t charCode, std::uint8_t modifiers);
  void updateSize();
  void leaveScreen();

  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  FILE* ownTty_ = nullptr;
  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;  // a pad: reading from it never makes curses draw
  int fd_ = -1;
  bool open_ = false;
  bool suspended_ = false;
  bool utf8_ = false;
  FrameWriter::Colors colors_ = FrameWriter::Colors::Mono;
  FrameWriter writer_;
  TPoint size_;
  std::unordered_map<int, std::uint16_t> keyMap_;
  std::uint8_t buttonsHeld_ = 0;
  std::chrono::steady_clock::time_point lastDown_;
  TPoint lastDownAt_{-1, -1};
};

CursesBackend::CursesBackend() {
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  openTerminal();
}

void CursesBackend::openTerminal() {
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
  if (screen_ == nullptr) throw std::runtime_error("cannot use the terminal");
  set_term(screen_);
  TerminalGuard::setActive(true);
  open_ = true;
  set_escdelay(kEscDelayMs);
  raw();
  noecho();
  nonl();
  input_ = newpad(1, 1);
  if (input_ == nullptr) throw std::runtime_error("cannot use the terminal");
  intrflush(input_, FALSE);
  keypad(input_, TRUE);
  wtimeout(input_, 0);
  // Curses draws only this once (taking the screen and clearing it); frames are written by the FrameWriter.
  refresh();
  setUpOutput();
  setUpKeys();
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  writeRaw(kDragReportingOn);
  updateSize();
}

void CursesBackend::setUpOutput() {
  const int colors = tigetnum("colors");
  colors_ = colors >= 16 ? FrameWriter::Colors::Sixteen : colors >= 8 ? FrameWriter::Colors::Eight : FrameWriter::Colors::Mono;
  writer_.load(colors_, utf8_);
}

void CursesBackend::writeAll(const std::string& text) const {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fileno(out_), p, left);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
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
  const char* fkeyTail[] = {"1;%dP", "1;%dQ", "1;%dR", "1;%dS", "15;%d~", "17;%d~",
                            "18;%d~", "19;%d~", "20;%d~", "21;%d~", "23;%d~", "24;%d~"};
  const int bankModifier[] = {1, 2, 5, 3};
  for (int b = 0; b < 4; ++b) {
    for (int n = 0; n < 12; ++n) {
      const int code = KEY_F(banks[b].first + n + 1);
      keyMap_[code] = static_cast<std::uint16_t>(banks[b].second + n);
      if (b == 0) continue;
      char sequence[16];
      std::snprintf(sequence, sizeof sequence, "\033[");
      std::snprintf(sequence + 2, sizeof sequence - 2, fkeyTail[n], bankModifier[b]);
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
  std::fflush(out_);
  writeAll(text);
}

void CursesBackend::updateSize() {
  winsize ws{};
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
  }
  size_ = {COLS, LINES};
}

void CursesBackend::flush(const TFrameBuffer& frame) {
  if (!open_ || suspended_) return;
  const std::string out = writer_.update(frame);
  if (!out.empty()) writeAll(out);
}

CursesBackend::Read CursesBackend::keyEvent(InputResult& result, std::uint16_t keyCode, std::uint8_t charCode,
                                            std::uint8_t modifiers) {
  result.kind = InputKind::Event;
  result.event = TEvent{};
  result.event.what = evKeyDown;
  result.event.keyDown = {keyCode, charCode, modifiers};
  return Read::Got;
}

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
    lastDown_ = e.mouse.doubleClick ? std::chrono::steady_clock::time_point{} : now;
    lastDownAt_ = e.mouse.where;
    buttonsHeld_ |= button;
  } else if ((m.bstate & (BUTTON1_RELEASED | BUTTON3_RELEASED)) != 0) {
    e.what = evMouseUp;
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
  const int got = wget_wch(input_, &ch);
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
    const std::uint16_t key = found->second;
    return keyEvent(result, key, key < 0x100 ? static_cast<std::uint8_t>(key) : 0, 0);
  }
  if (ch == kbEsc) {
    wint_t next = 0;
    const int more = wget_wch(input_, &next);
    if (more == OK) {
      if (next < 0x80 && altCode(static_cast<char>(next)) != kbNoKey)
        return keyEvent(result, altCode(static_cast<char>(next)), 0, kbAltShift);
      if (next >= '0' && next <= '9') return keyEvent(result, static_cast<std::uint16_t>(kbAlt0 + (next - '0')), 0, kbAltShift);
      if (next == ' ') return keyEvent(result, kbAltSpace, 0, kbAltShift);
      if (next == '-') return keyEvent(result, kbAltMinus, 0, kbAltShift);
      unget_wch(static_cast<wchar_t>(next));
    } else if (more == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));  // a function key after Esc is taken as it is
    }
    return keyEvent(result, kbEsc, kbEsc, 0);
  }
  if (ch == '\r' || ch == '\n') return keyEvent(result, kbEnter, kbEnter, 0);
  if (ch == 127 || ch == 8) return keyEvent(result, kbBack, kbBack, 0);
  if (ch < 32) return keyEvent(result, static_cast<std::uint16_t>(ch), static_cast<std::uint8_t>(ch), 0);
  const auto typed = typedCp437(static_cast<char32_t>(ch));
  if (!typed) return Read::Ignored;
  return keyEvent(result, *typed, *typed, 0);
}

InputResult CursesBackend::waitInput(std::chrono::steady_clock::time_point deadline) {
  InputResult result;
  for (;;) {
    const Read read = readOne(result);
    if (read == Read::Got) return result;
    if (read == Read::Ignored) continue;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return InputResult{};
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
      if (ioctl(fd_, FIONREAD, &available) == 0 && available == 0) return InputResult{InputKind::Terminate, {}};
    }
  }
}

void CursesBackend::leaveScreen() {
  writeRaw(kDragReportingOff);
  // The frames hid the cursor behind curses' back; it is shown again here.
  const char* cnorm = tigetstr("cnorm");
  if (cnorm != nullptr && cnorm != reinterpret_cast<char*>(-1)) writeRaw(cnorm);
  mousemask(0, nullptr);
  endwin();
}

void CursesBackend::suspend() {
  if (!open_ || suspended_) return;
  leaveScreen();
  TerminalGuard::setActive(false);
  suspended_ = true;
}

void CursesBackend::resume() {
  if (!open_ || !suspended_) return;
  suspended_ = false;
  TerminalGuard::setActive(true);
  refresh();
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  writeRaw(kDragReportingOn);
  updateSize();
  writer_.invalidate();
}

void CursesBackend::close() {
  if (!open_) return;
  open_ = false;
  if (!suspended_) leaveScreen();
  delwin(input_);
  input_ = nullptr;
  TerminalGuard::setActive(false);
  delscreen(screen_);
  screen_ = nullptr;
  if (ownTty_ != nullptr) std::fclose(ownTty_);
  ownTty_ = nullptr;
}

}  // namespace

std::unique_ptr<TerminalBackend> makeCursesBackend() { return std::make_unique<CursesBackend>(); }
