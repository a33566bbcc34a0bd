// The watch's reading of seat directories: what a log says, fed in any
// pieces; the seat's state from its lock and files; the log read on from
// where it was; hostile files; and that the reading changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "admin/WatchLogTail.h"
#include "admin/WatchRoom.h"
#include "admin/WatchSeat.h"
#include "admin/WatchSeatLog.h"
#include "fileio/DirectoryLock.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kOpening[] = " 9AM,  5 minutes:Monday March  4, 1991!!!!!!OPENING GRADE FILE!!!!!!!\r\n";
constexpr char kMarked[] = " 9AM,  5 minutes:Comments typed by the student are marked \"Student comment: \".\r\n";
constexpr char kQuestion[] = " 9AM,  6 minutes:Q: What is 6 times 7?\r\n 9AM,  6 minutes:A:6*7\r\n";
constexpr char kWrong[] =
    " 9AM,  8 minutes:Student answered question...\r\n 9AM,  8 minutes:41\r\n"
    " 9AM,  8 minutes:--------=E=N=D===A=N=S=W=E=R=--------\r\n";
constexpr char kRight[] =
    " 9AM,  9 minutes:Student answered question...\r\n 9AM,  9 minutes:42\r\n"
    " 9AM,  9 minutes:--------=E=N=D===A=N=S=W=E=R=--------\r\n 9AM,  9 minutes:Student got correct answer.\r\n"
    " 9AM,  9 minutes:--------=E=N=D===Q=U=E=S=T=I=O=N=--------\r\n";
constexpr char kHelp[] = " 9AM,  7 minutes:Student Requested (F1) Help\r\n";
constexpr char kQuestionFile[] = " 9AM,  6 minutes:Question file: MULT.QSN\r\n";
// Written between an answer's end and its verdict.
constexpr char kFallbackWrong[] =
    " 9AM,  8 minutes:Student answered question...\r\n 9AM,  8 minutes:41\r\n"
    " 9AM,  8 minutes:--------=E=N=D===A=N=S=W=E=R=--------\r\n"
    " 9AM,  8 minutes:Too few points where the expected answer evaluates: the letter answer was compared at one "
    "point.\r\n";
constexpr char kSecondQuestion[] = "10AM, 15 minutes:Q: Name a prime.\r\n10AM, 15 minutes:A:7\r\n";

std::string Log(std::initializer_list<const char*> parts) {
  std::string log;
  for (const char* part : parts) log += part;
  return log;
}

struct SummaryCase {
  const char* name;
  std::string log;
  const char* question;
  int answers;
  int solved;
  std::optional<int> helpAt;
  bool inQuestion;
};

class SeatLogSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SeatLogSummaryTest, TheSameWhetherFedWholeOrByteByByte) {
  const SummaryCase& c = GetParam();
  SeatLogReader whole;
  whole.Feed(c.log);
  SeatLogReader pieces;
  for (const char byte : c.log) pieces.Feed(std::string_view(&byte, 1));
  for (const SeatLogReader* reader : {&whole, &pieces}) {
    const SeatLogSummary& s = reader->Summary();
    EXPECT_EQ(s.question, c.question);
    EXPECT_EQ(s.answers, c.answers);
    EXPECT_EQ(s.solved, c.solved);
    EXPECT_EQ(s.helpAt, c.helpAt);
    EXPECT_EQ(s.inQuestion, c.inQuestion);
    EXPECT_EQ(s.signedInAt, std::optional<int>(9 * 60 + 5));
  }
  EXPECT_EQ(whole.Summary(), pieces.Summary());
}

INSTANTIATE_TEST_SUITE_P(
    Logs, SeatLogSummaryTest,
    ::testing::Values(
        SummaryCase{"SignedIn", Log({kOpening, kMarked}), "", 0, 0, std::nullopt, false},
        SummaryCase{"Posed", Log({kOpening, kMarked, kQuestion}), "What is 6 times 7?", 0, 0, std::nullopt, true},
        SummaryCase{"HelpAsked", Log({kOpening, kMarked, kQuestion, kHelp}), "What is 6 times 7?", 0, 0, 9 * 60 + 7,
                    true},
        SummaryCase{"HelpClearedByTheNextAnswer", Log({kOpening, kMarked, kQuestion, kHelp, kWrong}),
                    "What is 6 times 7?", 1, 0, std::nullopt, true},
        SummaryCase{"HintOfferAfterAnAnswer", Log({kOpening, kMarked, kQuestion, kWrong, kHelp}), "What is 6 times 7?",
                    1, 0, 9 * 60 + 7, true},
        SummaryCase{"Solved", Log({kOpening, kMarked, kQuestion, kWrong, kRight}), "", 0, 1, std::nullopt, false},
        SummaryCase{"NextQuestion", Log({kOpening, kMarked, kQuestion, kRight, kSecondQuestion}), "Name a prime.", 0, 1,
                    std::nullopt, true},
        // An answer text that reads like a question line is the answer, not a new question.
        SummaryCase{"AnswerLikeAQuestionLine",
                    Log({kOpening, kMarked, kQuestion,
                         " 9AM,  8 minutes:Student answered question...\r\n 9AM,  8 minutes:Q: 9\r\n"}),
                    "What is 6 times 7?", 1, 0, std::nullopt, true},
        // A new session starts over, the solved questions of the earlier ones stay counted.
        SummaryCase{"SecondSession", Log({kOpening, kMarked, kQuestion, kRight, kHelp, kOpening, kMarked}), "", 0, 1,
                    std::nullopt, false},
        // A marked comment is no question line.
        SummaryCase{"Comment", Log({kOpening, kMarked, kQuestion, " 9AM,  7 minutes:Student comment: Q: stuck\r\n"}),
                    "What is 6 times 7?", 0, 0, std::nullopt, true},
        // The program's own lines after a question's are none of its lines.
        SummaryCase{"QuestionFileAndOnePointFallback",
                    Log({kOpening, kMarked, kQuestion, kQuestionFile, kFallbackWrong}), "What is 6 times 7?", 1, 0,
                    std::nullopt, true},
        // A question file without lines is still a question posed.
        SummaryCase{"QuestionFileWithoutLines", Log({kOpening, kMarked, kQuestionFile}), "", 0, 0, std::nullopt, true}),
    [](const ::testing::TestParamInfo<SummaryCase>& param) { return std::string(param.param.name); });

TEST(SeatLogReader, ALineLongerThanAnyOfTheExamsIsDroppedNotKept) {
  SeatLogReader reader;
  reader.Feed(Log({kOpening, kMarked, kQuestion}));
  reader.Feed(std::string(1 << 20, 'x'));
  reader.Feed(std::string("\r\n") + kHelp);
  EXPECT_EQ(reader.Summary().helpAt, std::optional<int>(9 * 60 + 7));
  EXPECT_EQ(reader.Summary().question, "What is 6 times 7?");
}

// A seat directory of its own, the test's current directory.
class WatchSeatTest : public ::testing::Test {
 protected:
  void Append(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir.Path() / name, std::ios::app | std::ios::binary) << bytes;
  }
  Seat ReadSeat() const {
    Seat seat(dir.Path().string());
    seat.Refresh();
    return seat;
  }

  TempDir dir;
};

struct StateCase {
  const char* name;
  std::vector<std::string> files;
  bool locked;
  SeatState state;
};

class SeatStateTest : public WatchSeatTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SeatStateTest, FromTheLockAndThePlainFiles) {
  const StateCase& c = GetParam();
  for (const std::string& file : c.files) dir.Write(file, "x");
  std::optional<DirectoryLock> lock;
  if (c.locked) {
    ASSERT_EQ(lock.emplace().Result(), DirectoryLock::State::Held);
  }
  EXPECT_EQ(ReadSeat().Row().state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SeatStateTest,
    ::testing::Values(StateCase{"Empty", {}, false, SeatState::Free},
                      StateCase{"EncodedOnly", {"ALGEBRA.QSX", "SMITH.GDX"}, false, SeatState::Free},
                      StateCase{"QuestionLeft", {"ALGEBRA.QSX", "ALGEBRA.QSN"}, false, SeatState::Stopped},
                      StateCase{"LogLeft", {"SMITH.GD$"}, false, SeatState::Stopped},
                      StateCase{"SolvedMarkerLeft", {"ALGEBRA.DON"}, false, SeatState::Stopped},
                      StateCase{"TemporaryLeft", {".SMITH.GDX.exam-tmp-abcdef"}, false, SeatState::Stopped},
                      StateCase{"RunningExam", {"ALGEBRA.QSN"}, true, SeatState::Running},
                      StateCase{"LockedWithoutPlainFiles", {"ALGEBRA.QSX"}, true, SeatState::BusyElsewhere},
                      StateCase{"LowerCaseNames", {"algebra.qsn"}, false, SeatState::Stopped}),
    [](const ::testing::TestParamInfo<StateCase>& param) { return std::string(param.param.name); });

TEST_F(WatchSeatTest, TheLockIsTestedWithoutMakingTheLockFile) {
  dir.Write("ALGEBRA.QSN", "x");
  EXPECT_EQ(ReadSeat().Row().state, SeatState::Stopped);
  EXPECT_FALSE(fs::exists(dir.Path() / kLockFileName));
  EXPECT_FALSE(TestLockFile(AT_FDCWD, kLockFileName).held);
}

TEST_F(WatchSeatTest, OnlyTheAppendedBytesAreReadFromALogThatGrew) {
  Append("SMITH.GD$", Log({kOpening, kMarked, kQuestion, kRight}));
  Seat seat(dir.Path().string());
  seat.Refresh();
  ASSERT_EQ(seat.Row().log.solved, 1);
  // Spoil the verdict already read, in place: a reading from the start would no longer count it.
  const std::string before = dir.Read("SMITH.GD$");
  const std::size_t verdict = before.find("Student got correct answer.");
  const int fd = open((dir.Path() / "SMITH.GD$").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "X", 1, static_cast<off_t>(verdict)), 1);
  close(fd);
  Append("SMITH.GD$", kSecondQuestion);
  EXPECT_TRUE(seat.Refresh());
  EXPECT_EQ(seat.Row().log.solved, 1);
  EXPECT_EQ(seat.Row().log.question, "Name a prime.");
  EXPECT_EQ(seat.Row().student, "SMITH");
}

TEST_F(WatchSeatTest, AReplacedOrShortenedLogIsReadAgainWhole) {
  Append("SMITH.GD$", Log({kOpening, kMarked, kQuestion, kRight}));
  Seat seat(dir.Path().string());
  seat.Refresh();
  ASSERT_EQ(seat.Row().log.solved, 1);

  dir.Write("NEW", Log({kOpening, kMarked, kQuestion, kHelp}));
  fs::rename(dir.Path() / "NEW", dir.Path() / "SMITH.GD$");
  seat.Refresh();
  EXPECT_EQ(seat.Row().log.solved, 0);
  EXPECT_EQ(seat.Row().log.helpAt, std::optional<int>(9 * 60 + 7));

  fs::resize_file(dir.Path() / "SMITH.GD$", std::string(kOpening).size());
  seat.Refresh();
  EXPECT_EQ(seat.Row().log.question, "");
  EXPECT_EQ(seat.Row().log.helpAt, std::nullopt);
  EXPECT_EQ(seat.Row().log.signedInAt, std::optional<int>(9 * 60 + 5));
}

TEST_F(WatchSeatTest, TheNewestLogIsTheSeatsStudent) {
  Append("ADAMS.GD$", Log({kOpening, kMarked}));
  Append("BAKER.GD$", Log({kOpening, kMarked, kQuestion}));
  const auto old = fs::last_write_time(dir.Path() / "BAKER.GD$") - std::chrono::hours(1);
  fs::last_write_time(dir.Path() / "ADAMS.GD$", old);
  EXPECT_EQ(ReadSeat().Row().student, "BAKER");
}

TEST_F(WatchSeatTest, ASeatWithOnlyAnEncodedLogShowsItsLastStateAndKeepsItEncoded) {
  Append("SMITH.GD$", Log({kOpening, kMarked, kQuestion, kRight, kSecondQuestion, kHelp}));
  ASSERT_EQ(RunAdmin({"encode", "SMITH.GD$", ".GDX"}, dir.Path()).exit, 0);
  fs::remove(dir.Path() / "SMITH.GD$");
  const Seat seat = ReadSeat();
  EXPECT_EQ(seat.Row().state, SeatState::Free);
  EXPECT_TRUE(seat.Row().encodedLog);
  EXPECT_EQ(seat.Row().log.solved, 1);
  EXPECT_EQ(seat.Row().log.question, "Name a prime.");
  EXPECT_FALSE(fs::exists(dir.Path() / "SMITH.GD$"));
}

TEST_F(WatchSeatTest, TheLogTailReadsOnAndStartsOverOnAReplacedOrCutLog) {
  Append("SMITH.GD$", "one\r\ntwo\r\n");
  LogTail tail((dir.Path() / "SMITH.GD$").string(), false);
  EXPECT_TRUE(tail.Update());
  EXPECT_EQ(tail.Lines(), std::deque<std::string>({"one", "two"}));
  EXPECT_FALSE(tail.Update());

  Append("SMITH.GD$", "thr");
  Append("SMITH.GD$", "ee\r\n");
  EXPECT_TRUE(tail.Update());
  EXPECT_EQ(tail.Lines(), std::deque<std::string>({"one", "two", "three"}));

  dir.Write("NEW", "new\r\n");
  fs::rename(dir.Path() / "NEW", dir.Path() / "SMITH.GD$");
  EXPECT_TRUE(tail.Update());
  EXPECT_EQ(tail.Lines(), std::deque<std::string>({"new"}));

  fs::resize_file(dir.Path() / "SMITH.GD$", 2);
  Append("SMITH.GD$", "\r\n");
  EXPECT_TRUE(tail.Update());
  EXPECT_EQ(tail.Lines(), std::deque<std::string>({"ne"}));

  fs::remove(dir.Path() / "SMITH.GD$");
  EXPECT_TRUE(tail.Update());
  EXPECT_TRUE(tail.Lines().empty());
}

TEST_F(WatchSeatTest, TheLogTailKeepsOnlyTheLastLines) {
  Append("SMITH.GD$", "1\r\n2\r\n3\r\n4\r\n5\r\n");
  LogTail tail((dir.Path() / "SMITH.GD$").string(), false, 3);
  tail.Update();
  EXPECT_EQ(tail.Lines(), std::deque<std::string>({"3", "4", "5"}));
}

TEST_F(WatchSeatTest, TheLogTailDecodesAnEncodedLogAgainOnlyWhenItChanged) {
  Append("SMITH.GD$", Log({kOpening, kMarked}));
  ASSERT_EQ(RunAdmin({"encode", "SMITH.GD$", ".GDX"}, dir.Path()).exit, 0);
  LogTail tail((dir.Path() / "SMITH.GDX").string(), true);
  EXPECT_TRUE(tail.Update());
  ASSERT_EQ(tail.Lines().size(), 2U);
  EXPECT_NE(tail.Lines()[1].find("Comments typed by the student"), std::string::npos);
  EXPECT_FALSE(tail.Update());
}

struct HostileCase {
  const char* name;
  void (*make)(const fs::path& seat);
  const char* message;
  bool unreadable;
};

class HostileTest : public WatchSeatTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTest, ARowThatSaysWhatItFound) {
  GetParam().make(dir.Path());
  const Seat seat = ReadSeat();
  EXPECT_NE(seat.Row().message.find(GetParam().message), std::string::npos) << seat.Row().message;
  EXPECT_EQ(seat.Row().unreadable, GetParam().unreadable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileTest,
    ::testing::Values(
        HostileCase{"LogIsALink",
                    [](const fs::path& seat) {
                      std::ofstream(seat / "elsewhere") << kOpening;
                      fs::create_symlink(seat / "elsewhere", seat / "SMITH.GD$");
                    },
                    "SMITH.GD$ is a symbolic link: not read", false},
        // A FIFO must not hold the watch: nothing writes to it.
        HostileCase{"LogIsAFifo",
                    [](const fs::path& seat) { ASSERT_EQ(mkfifo((seat / "SMITH.GD$").c_str(), 0600), 0); },
                    "SMITH.GD$ is not a regular file: not read", false},
        HostileCase{"LogIsADirectory", [](const fs::path& seat) { fs::create_directory(seat / "SMITH.GD$"); },
                    "SMITH.GD$ is not a regular file: not read", false},
        HostileCase{"EncodedLogDamaged", [](const fs::path& seat) { std::ofstream(seat / "SMITH.GDX") << "no such"; },
                    "SMITH.GDX is damaged", false}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

TEST_F(WatchSeatTest, AnUnreadableLogIsUnreadable) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Append("SMITH.GD$", kOpening);
  fs::permissions(dir.Path() / "SMITH.GD$", fs::perms::none);
  const Seat seat = ReadSeat();
  EXPECT_TRUE(seat.Row().unreadable);
  EXPECT_NE(seat.Row().message.find("cannot read SMITH.GD$"), std::string::npos);
}

TEST_F(WatchSeatTest, ALogOfAHundredMegabytesIsReadThroughInBoundedPieces) {
  std::string session = Log({kOpening, kMarked, kQuestion, kWrong, kRight});
  std::ofstream out(dir.Path() / "SMITH.GD$", std::ios::binary);
  const std::size_t sessions = (std::size_t{100} << 20) / session.size() + 1;
  for (std::size_t i = 0; i < sessions; ++i) out << session;
  out << kSecondQuestion;
  out.close();
  const Seat seat = ReadSeat();
  EXPECT_EQ(seat.Row().log.solved, static_cast<int>(sessions));
  EXPECT_EQ(seat.Row().log.question, "Name a prime.");
  EXPECT_TRUE(seat.Row().message.empty());
}

// A room of three seats under one directory, watched through inotify.
class WatchRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* seat : {"s1", "s2", "s3"}) fs::create_directory(dir.Path() / seat);
    std::ofstream(dir.Path() / "s1" / "SMITH.GD$", std::ios::binary) << kOpening << kMarked;
  }
  static const SeatRow& Row(const Room& room, const std::string& seat) {
    for (const Seat& s : room.Seats())
      if (s.Row().seat == seat) return s.Row();
    ADD_FAILURE() << "no seat " << seat;
    return room.Seats().front().Row();
  }

  TempDir dir;
};

TEST_F(WatchRoomTest, ChangesAreSeenAndNothingElseIsRead) {
  Room room({dir.Path().string()}, true);
  ASSERT_EQ(room.Seats().size(), 3U);
  EXPECT_EQ(room.NotifiedSeats(), 3U);
  room.ReadAll();
  EXPECT_FALSE(room.Update());
  std::ofstream(dir.Path() / "s1" / "SMITH.GD$", std::ios::app | std::ios::binary) << kQuestion;
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s1").log.question, "What is 6 times 7?");
  std::ofstream(dir.Path() / "s2" / "ALGEBRA.QSN") << "x";
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s2").state, SeatState::Stopped);
  EXPECT_FALSE(room.Update());
}

TEST_F(WatchRoomTest, ASeatDirectoryRemovedOrRenamedIsGoneAndTheOthersGoOn) {
  Room room({dir.Path().string()}, true);
  room.ReadAll();
  fs::remove_all(dir.Path() / "s2");
  fs::rename(dir.Path() / "s3", dir.Path() / "elsewhere");
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s2").state, SeatState::Gone);
  EXPECT_EQ(Row(room, "s3").state, SeatState::Gone);
  EXPECT_NE(Row(room, "s3").message.find("gone"), std::string::npos);
  std::ofstream(dir.Path() / "s1" / "SMITH.GD$", std::ios::app | std::ios::binary) << kQuestion << kHelp;
  room.Update();
  EXPECT_EQ(Row(room, "s1").log.helpAt, std::optional<int>(9 * 60 + 7));
  // Back under its name, the seat is read again, now by its stat.
  fs::create_directory(dir.Path() / "s2");
  std::ofstream(dir.Path() / "s2" / "ALGEBRA.QSN") << "x";
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s2").state, SeatState::Stopped);
}

// As on NFS, where inotify misses the other machines' writes: each seat is stat'ed.
TEST_F(WatchRoomTest, WithoutChangeEventsTheStatOfEachSeatSeesTheSame) {
  Room room({dir.Path().string()}, true, Room::ChangeEvents::Never);
  EXPECT_EQ(room.NotifiedSeats(), 0U);
  room.ReadAll();
  EXPECT_FALSE(room.Update());
  std::ofstream(dir.Path() / "s1" / "SMITH.GD$", std::ios::app | std::ios::binary) << kQuestion << kHelp;
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s1").log.helpAt, std::optional<int>(9 * 60 + 7));
  std::ofstream(dir.Path() / "s2" / "ALGEBRA.QSN") << "x";
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s2").state, SeatState::Stopped);
  {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path() / "s2");
    const DirectoryLock lock;
    ASSERT_EQ(lock.Result(), DirectoryLock::State::Held);
    EXPECT_TRUE(room.Update());
    EXPECT_EQ(Row(room, "s2").state, SeatState::Running);
    fs::current_path(previous);
  }
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s2").state, SeatState::Stopped);
  fs::remove_all(dir.Path() / "s3");
  EXPECT_TRUE(room.Update());
  EXPECT_EQ(Row(room, "s3").state, SeatState::Gone);
  EXPECT_FALSE(room.Update());
}

TEST_F(WatchRoomTest, WithoutDashRTheOperandIsTheSeat) {
  const Room room({(dir.Path() / "s1").string(), (dir.Path() / "none").string()}, false);
  ASSERT_EQ(room.Seats().size(), 1U);
  EXPECT_EQ(room.Seats().front().Row().seat, "s1");
  ASSERT_EQ(room.Messages().size(), 1U);
  EXPECT_NE(room.Messages().front().find("none: error:"), std::string::npos);
}

}  // namespace
