// What the watch makes of seat rows: the flags and ages at a moment, the
// four orders, the filter, and the room's totals.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "admin/WatchFacts.h"

namespace {

constexpr std::time_t kNow = 1'000'000;
constexpr int kTen = 10 * 60;
const SeatClock kClock{kNow, kTen, 10};

SeatRow Row(std::string seat, std::string student, SeatState state, int solved = 0,
            std::optional<int> helpAt = std::nullopt, std::time_t lastLine = 0) {
  SeatRow row;
  row.seat = seat;
  row.path = "room/" + seat;
  row.student = std::move(student);
  row.state = state;
  row.log.solved = solved;
  row.log.helpAt = helpAt;
  row.lastLine = lastLine;
  return row;
}

// One of each kind a proctor tells apart, listed out of every order.
std::vector<SeatRow> Room() {
  std::vector<SeatRow> room;
  room.push_back(Row("s1", "ZED", SeatState::Running, 1, std::nullopt, kNow - 60));
  room.push_back(Row("s2", "", SeatState::Free));
  room.push_back(Row("s3", "AMY", SeatState::Running, 3, kTen - 2, kNow - 30));
  room.push_back(Row("s4", "Bob", SeatState::Stopped, 2, std::nullopt, kNow - 120));
  room.push_back(Row("s5", "", SeatState::Gone));
  room.push_back(Row("s0", "MIA", SeatState::Running, 0, std::nullopt, kNow - 15 * 60));
  return room;
}

std::vector<const SeatRow*> Pointers(const std::vector<SeatRow>& rows) {
  std::vector<const SeatRow*> pointers;
  for (const SeatRow& row : rows) pointers.push_back(&row);
  return pointers;
}

struct OrderCase {
  const char* name;
  SeatOrder order;
  std::string filter;
  std::vector<std::string> seats;
};

class WatchOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WatchOrderTest, ShowsTheFilteredSeatsInOrder) {
  const OrderCase& c = GetParam();
  const std::vector<SeatRow> room = Room();
  const std::vector<const SeatRow*> rows = Pointers(room);
  std::vector<std::string> seats;
  for (const std::size_t i : OrderedSeats(rows, kClock, c.order, c.filter)) seats.push_back(rows[i]->seat);
  EXPECT_EQ(seats, c.seats);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WatchOrderTest,
    ::testing::Values(
        // Help, stopped, idle, trouble, then the rest by seat.
        OrderCase{"NeedsFirst", SeatOrder::NeedsFirst, "", {"s3", "s4", "s0", "s5", "s1", "s2"}},
        OrderCase{"BySeat", SeatOrder::BySeat, "", {"s0", "s1", "s2", "s3", "s4", "s5"}},
        OrderCase{"ByStudentNamelessLast", SeatOrder::ByStudent, "", {"s3", "s4", "s0", "s1", "s2", "s5"}},
        OrderCase{"BySolvedMostFirst", SeatOrder::BySolved, "", {"s3", "s4", "s1", "s0", "s2", "s5"}},
        OrderCase{"FilterOnStudentInAnyCase", SeatOrder::BySeat, "bOB", {"s4"}},
        OrderCase{"FilterOnPartOfStudents", SeatOrder::BySeat, "a", {"s0", "s3"}},
        OrderCase{"FilterOnSeat", SeatOrder::NeedsFirst, "S2", {"s2"}},
        OrderCase{"FilterThatHoldsNone", SeatOrder::BySeat, "zz", {}}),
    [](const auto& param) { return std::string(param.param.name); });

struct FactsCase {
  const char* name;
  SeatRow row;
  SeatClock clock;
  std::optional<int> helpAge, sinceLastLine;
  bool idle, stopped, trouble;
};

class WatchFactsTest : public ::testing::TestWithParam<FactsCase> {};

TEST_P(WatchFactsTest, FlagsAndAges) {
  const FactsCase& c = GetParam();
  const SeatFacts facts = FactsOf(c.row, c.clock);
  EXPECT_EQ(facts.helpAge, c.helpAge);
  EXPECT_EQ(facts.sinceLastLine, c.sinceLastLine);
  EXPECT_EQ(facts.idle, c.idle);
  EXPECT_EQ(facts.stopped, c.stopped);
  EXPECT_EQ(facts.trouble, c.trouble);
}

SeatRow WithMessage(SeatRow row) {
  row.message = "cannot test the lock: Permission denied";
  return row;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WatchFactsTest,
    ::testing::Values(
        FactsCase{"HelpAskedMinutesAgo", Row("a", "A", SeatState::Running, 0, kTen - 7, kNow), kClock, 7, 0, false,
                  false, false},
        FactsCase{"HelpAcrossMidnight", Row("a", "A", SeatState::Running, 0, 23 * 60 + 58, kNow),
                  SeatClock{kNow, 3, 10}, 5, 0, false, false, false},
        FactsCase{"HelpOfARunThatEndedIsNoHelp", Row("a", "A", SeatState::Free, 0, kTen - 7, kNow), kClock,
                  std::nullopt, 0, false, false, false},
        FactsCase{"SilentJustUnderTheThreshold", Row("a", "A", SeatState::Running, 0, std::nullopt, kNow - 599), kClock,
                  std::nullopt, 9, false, false, false},
        FactsCase{"SilentForTheThreshold", Row("a", "A", SeatState::Running, 0, std::nullopt, kNow - 600), kClock,
                  std::nullopt, 10, true, false, false},
        FactsCase{"ASeatNotRunningIsNeverIdle", Row("a", "A", SeatState::Stopped, 0, std::nullopt, kNow - 3600), kClock,
                  std::nullopt, 60, false, true, false},
        FactsCase{"ALogFromTheFutureIsZeroMinutesOld", Row("a", "A", SeatState::Running, 0, std::nullopt, kNow + 600),
                  kClock, std::nullopt, 0, false, false, false},
        FactsCase{"NoLogNoAge", Row("a", "", SeatState::Free), kClock, std::nullopt, std::nullopt, false, false, false},
        FactsCase{"GoneIsTrouble", Row("a", "", SeatState::Gone), kClock, std::nullopt, std::nullopt, false, false,
                  true},
        FactsCase{"AMessageIsTrouble", WithMessage(Row("a", "", SeatState::Free)), kClock, std::nullopt, std::nullopt,
                  false, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WatchTotalsTest, CountsTheRoom) {
  const std::vector<SeatRow> room = Room();
  const RoomTotals totals = TotalsOf(Pointers(room), kClock);
  EXPECT_EQ(totals.seats, 6U);
  EXPECT_EQ(totals.running, 3U);
  EXPECT_EQ(totals.stopped, 1U);
  EXPECT_EQ(totals.solved, 6U);
  EXPECT_EQ(totals.help, 1U);
  EXPECT_EQ(totals.idle, 1U);
  EXPECT_EQ(TotalsText(totals), "6 seats: 3 running, 1 stopped with files left; 6 solved; 1 asking for help, 1 idle");
}

TEST(WatchTotalsTest, OneSeatIsNoPlural) {
  const std::vector<SeatRow> room = {Row("s1", "", SeatState::Free)};
  EXPECT_EQ(TotalsText(TotalsOf(Pointers(room), kClock)),
            "1 seat: 0 running, 0 stopped with files left; 0 solved; 0 asking for help, 0 idle");
}

}  // namespace
