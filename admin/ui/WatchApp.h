#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "admin/WatchFacts.h"
#include "admin/WatchRoom.h"
#include "tv/core/Program.h"

class TRoomView;
class TRoomHeader;
class TLogWindow;

// The proctor's live view: a window with the room's summary and one row per
// seat, needs-the-proctor first; Enter opens the seat's log as a live tail.
// It wakes once a second, as the exam does, and reads only what changed.
class TWatchApp : public TApplication {
 public:
  TWatchApp(std::unique_ptr<TerminalBackend> backend, Room& room, int idleMinutes);

  std::unique_ptr<TView> initStatusLine(const TRect& bounds) override;
  void handleEvent(TEvent& event) override;
  void idle() override;

 private:
  void openLog();
  // The rows ordered and filtered anew and the summary, as at `clock`.
  void showRoom(const SeatClock& clock);

  Room& room_;
  int idleMinutes_;
  std::time_t lastUpdate_ = 0;
  TRoomView* rows_ = nullptr;
  TRoomHeader* header_ = nullptr;
  TLogWindow* log_ = nullptr;
};
