#include "admin/ui/WatchApp.h"

#include <algorithm>
#include <string>
#include <vector>

#include "admin/WatchLogTail.h"
#include "shell/ui/SizeWarning.h"
#include "textutil/Text.h"
#include "tv/controls/ListViewer.h"
#include "tv/controls/MsgBox.h"
#include "tv/controls/ScrollBar.h"
#include "tv/controls/Scroller.h"
#include "tv/controls/StatusLine.h"
#include "tv/controls/Window.h"
#include "tv/core/Colors.h"
#include "tv/core/Desktop.h"
#include "tv/core/Keys.h"

namespace {

constexpr Command cmOpenLog = 1200;
constexpr Command cmChangeOrder = 1201;
constexpr Command cmFilter = 1202;
constexpr Command cmLogClosed = 1203;

// Below this width the long state texts give their place to the question.
constexpr int kWideScreen = 100;
constexpr std::size_t kFilterLength = 20;

// A row that needs the proctor stands out, focused or not.
enum RowColor : std::uint8_t { kNormal = 1, kFocused = 2, kAttention = 3, kFocusedAttention = 4 };

// Left-aligned in `width` columns, cut to them.
std::string Fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
}

const char* ShortStateText(SeatState state) {
  switch (state) {
    case SeatState::Stopped:
      return "STOPPED";
    case SeatState::BusyElsewhere:
      return "busy";
    default:
      return SeatStateText(state);
  }
}

// The seat column as wide as the longest name shown, within these bounds.
constexpr std::size_t kNarrowestSeat = 6;
constexpr std::size_t kWidestSeat = 20;

struct Columns {
  std::size_t seat = 10, state = 23, student = 8;
};
Columns ColumnsFor(int width, std::size_t seatWidth) {
  Columns columns;
  columns.seat = std::clamp(seatWidth, kNarrowestSeat, kWidestSeat);
  if (width < kWideScreen) columns.state = 8;
  return columns;
}

std::string HeaderText(int width, std::size_t seatWidth) {
  const Columns c = ColumnsFor(width, seatWidth);
  return Fit("Seat", c.seat) + " " + Fit("State", c.state) + " " + Fit("Student", c.student) +
         " In    Ans Sol Idle Flag     Question";
}

std::string RowText(const SeatRow& row, const SeatFacts& facts, int width, std::size_t seatWidth) {
  const Columns c = ColumnsFor(width, seatWidth);
  const std::string flag = facts.helpAge ? "HELP " + std::to_string(*facts.helpAge) + "m" : facts.idle ? "idle" : "";
  const std::string last = row.message.empty() ? row.log.question : row.message;
  return Fit(EscapeControlCharacters(row.seat), c.seat) + " " +
         Fit(width < kWideScreen ? ShortStateText(row.state) : SeatStateText(row.state), c.state) + " " +
         Fit(EscapeControlCharacters(row.student), c.student) + " " +
         Fit(row.log.signedInAt ? MinuteText(*row.log.signedInAt) : "", 5) + " " +
         Right(row.student.empty() ? "" : std::to_string(row.log.answers), 3) + " " +
         Right(row.student.empty() ? "" : std::to_string(row.log.solved), 3) + " " +
         Right(facts.sinceLastLine ? std::to_string(*facts.sinceLastLine) : "", 4) + " " + Fit(flag, 8) + " " +
         EscapeControlCharacters(last);
}

// Handed to the program on its next turn, as a status line item does.
void IssueCommand(TView& from, Command command) {
  TEvent event;
  event.what = evCommand;
  event.message.command = command;
  from.putEvent(event);
}

}  // namespace

// The summary and the columns' titles, over the rows.
class TRoomHeader : public TView {
 public:
  explicit TRoomHeader(const TRect& bounds) : TView(bounds) { growMode = gfGrowHiX; }

  void setTexts(std::string summary, std::string order, std::size_t seatWidth) {
    summary_ = std::move(summary);
    order_ = std::move(order);
    seatWidth_ = seatWidth;
    drawView();
  }
  void draw() override {
    const TColorAttr normal = mapColor(kNormal);
    const TColorAttr titles = mapColor(kTitles);
    TDrawBuffer line(size.x);
    line.moveChar(0, ' ', normal, size.x);
    line.moveStr(1, summary_ + "   (" + order_ + ")", normal);
    writeLine(0, 0, size.x, 1, line);
    TDrawBuffer header(size.x);
    header.moveChar(0, ' ', titles, size.x);
    header.moveStr(1, HeaderText(size.x, seatWidth_), titles);
    writeLine(0, 1, size.x, size.y - 1, header);
  }
  const TPalette& getPalette() const override {
    static const TPalette palette{window_color::kScrollerNormal, window_color::kFrameActive};
    return palette;
  }

 private:
  static constexpr std::uint8_t kTitles = 2;
  std::string summary_, order_;
  std::size_t seatWidth_ = 0;
};

// One row per seat. Letters are the view's keys, not a search.
class TRoomView : public TListViewer {
 public:
  TRoomView(const TRect& bounds, TScrollBar* bar, const Room& room) : TListViewer(bounds, bar), rows_(room.Rows()) {
    growMode = gfGrowHiX | gfGrowHiY;
  }

  // Orders and filters the rows anew, the focus staying on its seat.
  void rebuild(const SeatClock& clock) {
    clock_ = clock;
    const std::string focusedPath = focusedSeat() != nullptr ? focusedSeat()->path : "";
    order_ = OrderedSeats(rows_, clock_, sort, filter);
    seatWidth = 0;
    for (const std::size_t i : order_) seatWidth = std::max(seatWidth, EscapeControlCharacters(rows_[i]->seat).size());
    int newFocus = 0;
    for (std::size_t i = 0; i < order_.size(); ++i)
      if (rows_[order_[i]]->path == focusedPath) newFocus = static_cast<int>(i);
    focused = newFocus;
    setRange(static_cast<int>(order_.size()));
    drawView();
  }
  const SeatRow* focusedSeat() const {
    if (focused < 0 || static_cast<std::size_t>(focused) >= order_.size()) return nullptr;
    return rows_[order_[static_cast<std::size_t>(focused)]];
  }
  RoomTotals totals() const { return TotalsOf(rows_, clock_); }
  const SeatClock& clock() const { return clock_; }

  std::string getText(int item) const override {
    const SeatRow& row = *rows_[order_[static_cast<std::size_t>(item)]];
    return RowText(row, FactsOf(row, clock_), size.x, seatWidth);
  }
  void draw() override {
    const TColorAttr normal = mapColor(kNormal);
    for (int y = 0; y < size.y; ++y) {
      const int item = topItem + y;
      TDrawBuffer line(size.x);
      if (item >= range) {
        line.moveChar(0, ' ', normal, size.x);
        writeLine(0, y, size.x, 1, line);
        continue;
      }
      const SeatRow& row = *rows_[order_[static_cast<std::size_t>(item)]];
      const SeatFacts facts = FactsOf(row, clock_);
      const bool attention = facts.helpAge || facts.stopped;
      const bool focusedRow = item == focused;
      const TColorAttr color =
          mapColor(attention ? (focusedRow ? kFocusedAttention : kAttention) : (focusedRow ? kFocused : kNormal));
      line.moveChar(0, ' ', color, size.x);
      line.moveStr(1, RowText(row, facts, size.x - 1, seatWidth), color);
      writeLine(0, y, size.x, 1, line);
    }
    if (range > 0) setCursor(0, focused - topItem);
  }
  void handleEvent(TEvent& event) override {
    if (event.what == evKeyDown) {
      const Command command = CommandOfKey(event.keyDown.keyCode);
      if (command != 0) {
        clearEvent(event);
        IssueCommand(*this, command);
        return;
      }
    }
    if (event.what == evBroadcast && event.message.command == cmListItemSelected && event.message.infoPtr == this) {
      clearEvent(event);
      IssueCommand(*this, cmOpenLog);
      return;
    }
    TListViewer::handleEvent(event);
  }
  const TPalette& getPalette() const override {
    static const TPalette palette{window_color::kScrollerNormal, window_color::kScrollerSelected,
                                  window_color::kFrameIcon, window_color::kScrollBarPage};
    return palette;
  }

  SeatOrder sort = SeatOrder::NeedsFirst;
  std::string filter;
  std::size_t seatWidth = 0;  // the longest seat name shown

 private:
  static Command CommandOfKey(std::uint16_t key) {
    switch (key) {
      case 'q':
      case 'Q':
        return cmQuit;
      case 's':
      case 'S':
        return cmChangeOrder;
      case '/':
        return cmFilter;
      case kbEnter:
        return cmOpenLog;
      default:
        return 0;
    }
  }

  const std::vector<const SeatRow*>& rows_;
  SeatClock clock_;
  std::vector<std::size_t> order_;
};

// A seat's log, its end in sight while it grows.
class TLogView : public TScroller {
 public:
  TLogView(const TRect& bounds, TScrollBar* h, TScrollBar* v, LogTail tail)
      : TScroller(bounds, h, v), tail_(std::move(tail)) {
    growMode = gfGrowHiX | gfGrowHiY;
    update();
  }
  void update() {
    const bool atEnd = delta.y + size.y >= static_cast<int>(tail_.Lines().size());
    if (!tail_.Update()) return;
    setLimit(256, static_cast<int>(tail_.Lines().size()));
    if (atEnd) scrollTo(delta.x, std::max(0, static_cast<int>(tail_.Lines().size()) - size.y));
    drawView();
  }
  void draw() override {
    const TColorAttr color = mapColor(1);
    for (int y = 0; y < size.y; ++y) {
      TDrawBuffer line(size.x);
      line.moveChar(0, ' ', color, size.x);
      const int index = delta.y + y;
      if (index < static_cast<int>(tail_.Lines().size())) {
        const std::string shown = EscapeControlCharacters(tail_.Lines()[static_cast<std::size_t>(index)]);
        if (static_cast<int>(shown.size()) > delta.x)
          line.moveStr(0, shown.substr(static_cast<std::size_t>(delta.x)), color);
      }
      writeLine(0, y, size.x, 1, line);
    }
  }

 private:
  LogTail tail_;
};

class TLogWindow : public TWindow {
 public:
  TLogWindow(const TRect& bounds, const std::string& windowTitle, LogTail tail) : TWindow(bounds, windowTitle, 2) {
    TScrollBar* v = standardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* h = standardScrollBar(sbHorizontal | sbHandleKeyboard);
    TRect inside = getExtent();
    inside.grow(-1, -1);
    view_ = static_cast<TLogView*>(insert(std::make_unique<TLogView>(inside, h, v, std::move(tail))));
    growMode = gfGrowHiX | gfGrowHiY;
  }
  void update() { view_->update(); }
  void handleEvent(TEvent& event) override {
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
      clearEvent(event);
      close();
      return;
    }
    if (event.what == evKeyDown && (event.keyDown.keyCode == 'q' || event.keyDown.keyCode == 'Q')) {
      clearEvent(event);
      IssueCommand(*this, cmQuit);
      return;
    }
    TWindow::handleEvent(event);
  }
  void close() override {
    message(program(), evBroadcast, cmLogClosed, this);
    TWindow::close();
  }

 private:
  TLogView* view_ = nullptr;
};

TWatchApp::TWatchApp(std::unique_ptr<TerminalBackend> backend, Room& room, int idleMinutes)
    : TApplication(std::move(backend)), room_(room), idleMinutes_(idleMinutes) {
  initialise();
  TRect r = desktop->getExtent();
  auto window = std::make_unique<TWindow>(r, "Room", 1);
  window->flags = wfMove | wfGrow | wfZoom;
  window->growMode = gfGrowHiX | gfGrowHiY;
  TScrollBar* bar = window->standardScrollBar(sbVertical | sbHandleKeyboard);
  TRect inside = window->getExtent();
  inside.grow(-1, -1);
  header_ = static_cast<TRoomHeader*>(
      window->insert(std::make_unique<TRoomHeader>(TRect(inside.a.x, inside.a.y, inside.b.x, inside.a.y + 2))));
  rows_ = static_cast<TRoomView*>(window->insert(
      std::make_unique<TRoomView>(TRect(inside.a.x, inside.a.y + 2, inside.b.x, inside.b.y), bar, room_)));
  validView(std::move(window));
  insert(std::make_unique<TSizeWarning>(getExtent()));
  rows_->select();
  idle();
}

std::unique_ptr<TView> TWatchApp::initStatusLine(const TRect& bounds) {
  return std::make_unique<TStatusLine>(
      bounds, std::vector<TStatusDef>{
                  TStatusDef(0, 0xFFFF) + TStatusItem("~Enter~ Log", kbNoKey, cmOpenLog) +
                  TStatusItem("~Esc~ Back", kbNoKey, cmClose) + TStatusItem("~s~ Sort", kbNoKey, cmChangeOrder) +
                  TStatusItem("~/~ Filter", kbNoKey, cmFilter) + TStatusItem("~q~/~F10~ Quit", kbF10, cmQuit) +
                  TStatusItem("~Alt-X~ Quit", kbAltX, cmQuit)});
}

void TWatchApp::handleEvent(TEvent& event) {
  TApplication::handleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmLogClosed && event.message.infoPtr == log_) {
    log_ = nullptr;
    return;
  }
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmOpenLog:
      clearEvent(event);
      openLog();
      break;
    case cmChangeOrder:
      clearEvent(event);
      rows_->sort = NextOrder(rows_->sort);
      showRoom(rows_->clock());
      break;
    case cmFilter: {
      clearEvent(event);
      std::string filter = rows_->filter;
      if (inputBox("Filter", "Seat or student: ", filter, static_cast<int>(kFilterLength)) != cmCancel) {
        rows_->filter = filter;
        showRoom(rows_->clock());
      }
      break;
    }
    default:
      break;
  }
}

void TWatchApp::openLog() {
  const SeatRow* row = rows_->focusedSeat();
  if (row == nullptr || row->logName.empty() || log_ != nullptr) return;
  const std::string path = row->path + "/" + row->logName;
  LogTail tail(path, row->encodedLog);
  auto window = std::make_unique<TLogWindow>(desktop->getExtent(),
                                             EscapeControlCharacters(row->seat + ": " + row->logName), std::move(tail));
  log_ = static_cast<TLogWindow*>(validView(std::move(window)));
}

void TWatchApp::idle() {
  const std::time_t now = std::time(nullptr);
  if (now == lastUpdate_) return;
  const bool first = lastUpdate_ == 0;
  lastUpdate_ = now;
  const SeatClock clock = ClockAt(now, idleMinutes_);
  const bool changed = room_.Update();
  if (log_ != nullptr) log_->update();
  if (changed || first || clock.minuteOfDay != rows_->clock().minuteOfDay) showRoom(clock);
}

void TWatchApp::showRoom(const SeatClock& clock) {
  rows_->rebuild(clock);
  header_->setTexts(TotalsText(rows_->totals()),
                    std::string(OrderText(rows_->sort)) +
                        (rows_->filter.empty() ? "" : ", filter \"" + EscapeControlCharacters(rows_->filter) + "\""),
                    rows_->seatWidth);
}
