#include "admin/WatchFacts.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "textutil/TextHelpers.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Smaller comes first: help, stopped, idle, trouble, then the rest.
int Urgency(const SeatFacts& facts) {
  if (facts.helpAge) return 0;
  if (facts.stopped) return 1;
  if (facts.idle) return 2;
  if (facts.trouble) return 3;
  return 4;
}

bool Holds(const SeatRow& row, const std::string& upperFilter) {
  return upperFilter.empty() || UpperCaseText(row.seat).find(upperFilter) != std::string::npos ||
         UpperCaseText(row.student).find(upperFilter) != std::string::npos;
}

}  // namespace

SeatClock ClockAt(std::time_t now, int idleMinutes) {
  std::tm local{};
  localtime_r(&now, &local);
  return {now, local.tm_hour * 60 + local.tm_min, idleMinutes};
}

SeatFacts FactsOf(const SeatRow& row, const SeatClock& clock) {
  SeatFacts facts;
  if (row.log.helpAt && row.state == SeatState::Running)
    facts.helpAge = ((clock.minuteOfDay - *row.log.helpAt) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
  if (row.lastLine != 0)
    facts.sinceLastLine = static_cast<int>(std::max<std::time_t>(0, clock.now - row.lastLine) / 60);
  facts.idle = row.state == SeatState::Running && facts.sinceLastLine && *facts.sinceLastLine >= clock.idleMinutes;
  facts.stopped = row.state == SeatState::Stopped;
  facts.trouble = row.state == SeatState::Gone || row.state == SeatState::Unreadable || !row.message.empty();
  return facts;
}

std::string MinuteText(int minuteOfDay) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60 % 24, minuteOfDay % 60);
  return text;
}

SeatOrder NextOrder(SeatOrder order) {
  switch (order) {
    case SeatOrder::NeedsFirst:
      return SeatOrder::BySeat;
    case SeatOrder::BySeat:
      return SeatOrder::ByStudent;
    case SeatOrder::ByStudent:
      return SeatOrder::BySolved;
    case SeatOrder::BySolved:
      return SeatOrder::NeedsFirst;
  }
  return SeatOrder::NeedsFirst;
}

const char* OrderText(SeatOrder order) {
  switch (order) {
    case SeatOrder::NeedsFirst:
      return "needs first";
    case SeatOrder::BySeat:
      return "by seat";
    case SeatOrder::ByStudent:
      return "by student";
    case SeatOrder::BySolved:
      return "by solved";
  }
  return "";
}

std::vector<std::size_t> OrderedSeats(const std::vector<const SeatRow*>& rows, const SeatClock& clock, SeatOrder order,
                                      const std::string& filter) {
  const std::string upperFilter = UpperCaseText(filter);
  std::vector<std::size_t> shown;
  std::vector<int> urgency(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!Holds(*rows[i], upperFilter)) continue;
    shown.push_back(i);
    urgency[i] = Urgency(FactsOf(*rows[i], clock));
  }
  const auto key = [&](std::size_t i) {
    const SeatRow& row = *rows[i];
    switch (order) {
      case SeatOrder::NeedsFirst:
        return std::make_tuple(urgency[i], std::string(), row.seat, row.path);
      case SeatOrder::BySeat:
        return std::make_tuple(0, std::string(), row.seat, row.path);
      case SeatOrder::ByStudent:
        return std::make_tuple(row.student.empty() ? 1 : 0, row.student, row.seat, row.path);
      case SeatOrder::BySolved:
        return std::make_tuple(-row.log.solved, std::string(), row.seat, row.path);
    }
    return std::make_tuple(0, std::string(), row.seat, row.path);
  };
  std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return shown;
}

RoomTotals TotalsOf(const std::vector<const SeatRow*>& rows, const SeatClock& clock) {
  RoomTotals totals;
  totals.seats = rows.size();
  for (const SeatRow* row : rows) {
    const SeatFacts facts = FactsOf(*row, clock);
    totals.running += row->state == SeatState::Running ? 1 : 0;
    totals.stopped += facts.stopped ? 1 : 0;
    totals.solved += static_cast<std::size_t>(row->log.solved);
    totals.help += facts.helpAge ? 1 : 0;
    totals.idle += facts.idle ? 1 : 0;
  }
  return totals;
}

std::string TotalsText(const RoomTotals& t) {
  return std::to_string(t.seats) + (t.seats == 1 ? " seat: " : " seats: ") + std::to_string(t.running) + " running, " +
         std::to_string(t.stopped) + " stopped with files left; " + std::to_string(t.solved) + " solved; " +
         std::to_string(t.help) + " asking for help, " + std::to_string(t.idle) + " idle";
}
