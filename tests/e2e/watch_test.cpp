// exam-admin watch in a real terminal beside three real runs of the exam,
// each in a seat directory of its own: the proctor's view follows them, and
// reads without writing anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/AdminProcess.h"
#include "tests/support/BuildDir.h"
#include "tests/support/ExamSteps.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kQuestion[] = "Q: What is 6 times 7?\r\nA:6*7\r\nH:Multiply six by seven.\r\nEND OF QUESTION\r\n";
constexpr char kStopped[] = "stopped with files left";
const std::vector<std::pair<std::string, std::string>> kSeats = {
    {"seat1", "ADAMS"}, {"seat2", "BAKER"}, {"seat3", "CLARK"}};

// Every file's bytes and modification time, and each directory's modification time.
using RoomImage = std::map<std::string, std::pair<std::string, std::int64_t>>;
RoomImage ImageOf(const fs::path& room) {
  RoomImage image;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(room)) {
    struct stat info {};
    EXPECT_EQ(lstat(e.path().c_str(), &info), 0);
    const std::int64_t modified = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    image[e.path().string()] = {S_ISREG(info.st_mode) ? ReadWholeFile(e.path()) : "", modified};
  }
  struct stat info {};
  lstat(room.c_str(), &info);
  image[room.string()] = {"", std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
  return image;
}

class WatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(BuildDir() / "KOR0301.EXE"));
    room = dir.Path() / "room";
    for (const auto& [seat, student] : kSeats) {
      const fs::path path = room / seat;
      fs::create_directories(path);
      fs::copy_file(BuildDir() / "KOR0301.EXE", path / "KOR0301.EXE");
      std::ofstream(path / "MULT.QSN", std::ios::binary) << kQuestion;
      ASSERT_EQ(RunAdmin({"encode", "MULT.QSN", ".QSX"}, path).exit, 0);
      fs::remove(path / "MULT.QSN");
    }
  }

  std::unique_ptr<TmuxSession> StartExam(const std::string& seat) const {
    TmuxSession::Options options;
    options.Command = {(room / seat / "KOR0301.EXE").string()};
    options.WorkingDirectory = room / seat;
    auto session = std::make_unique<TmuxSession>(options);
    EXPECT_TRUE(session->Started());
    return session;
  }

  std::unique_ptr<TmuxSession> StartWatch() const {
    TmuxSession::Options options;
    options.Command = {AdminProgram().string(), "watch", "--idle", "60", "-r", room.string()};
    options.WorkingDirectory = dir.Path();
    options.Width = 150;
    options.Height = 25;
    auto session = std::make_unique<TmuxSession>(options);
    EXPECT_TRUE(session->Started());
    return session;
  }

  // The watch's row of `seat`, polled until `holds` says yes or the deadline passes.
  static std::string WaitForRow(const TmuxSession& watch, const std::string& seat,
                                const std::function<bool(const std::string&)>& holds,
                                TmuxSession::Duration timeout = TmuxSession::kDefaultTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string row;
    do {
      row.clear();
      for (const std::string& line : watch.Capture())
        if (line.find(" " + seat + " ") != std::string::npos) row = line;
      if (holds(row)) return row;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << "row of " << seat << " never came as wanted\n" << watch.Screen();
    return row;
  }
  static auto Holding(std::vector<std::string> texts) {
    return [texts = std::move(texts)](const std::string& row) {
      for (const std::string& text : texts)
        if (row.find(text) == std::string::npos) return false;
      return true;
    };
  }
  static auto Lacking(std::string text) {
    return [text = std::move(text)](const std::string& row) {
      return !row.empty() && row.find(text) == std::string::npos;
    };
  }

  TempDir dir;
  fs::path room;
};

TEST_F(WatchTest, FollowsThreeRunsThroughSignInQuestionHelpAnswerAndAKill) {
  const auto watch = StartWatch();
  ASSERT_TRUE(watch->WaitForText("3 seats")) << watch->Screen();
  for (const auto& [seat, student] : kSeats) WaitForRow(*watch, seat, Holding({"free"}));

  std::vector<std::unique_ptr<TmuxSession>> exams;
  for (const auto& [seat, student] : kSeats) {
    exams.push_back(StartExam(seat));
    ASSERT_TRUE(SignInUntilChooserLists(*exams.back(), student, "MULT.QSN"));
    WaitForRow(*watch, seat, Holding({"running", student}));
    ASSERT_TRUE(ChooseQuestionFile(*exams.back(), "MULT.QSN", "What is 6 times 7?"));
    WaitForRow(*watch, seat, Holding({"What is 6 times 7?"}));
  }

  // Help asked at seat 1: the flag stands until the next answer.
  exams[0]->SendKeys({"F1"});
  ASSERT_TRUE(exams[0]->WaitForText("Multiply six by seven."));
  exams[0]->SendKeys({"Escape"});
  WaitForRow(*watch, "seat1", Holding({"HELP"}));
  WaitForRow(*watch, "seat2", Lacking("HELP"));
  ASSERT_TRUE(GiveAnswer(*exams[0], "42", "Good Answer. Choose another"));
  exams[0]->SendKeys({"Enter"});
  ASSERT_TRUE(exams[0]->WaitForText("Choose a Question"));
  const std::string solved = WaitForRow(*watch, "seat1", Lacking("HELP"));
  EXPECT_NE(solved.find("ADAMS"), std::string::npos) << solved;
  WaitForRow(*watch, "seat1", Holding({"ADAMS", " 0   1 "}));
  EXPECT_TRUE(watch->ScreenContains("1 solved")) << watch->Screen();

  // A killed run leaves its files: the proctor sees it at once.
  ::kill(exams[1]->ProgramPid(), SIGKILL);
  ASSERT_TRUE(exams[1]->WaitForExit());
  WaitForRow(*watch, "seat2", Holding({kStopped}), 2000ms);
  exams[1] = StartExam("seat2");
  ASSERT_TRUE(SignInUntilChooserLists(*exams[1], "BAKER", "MULT.QSN"));
  WaitForRow(*watch, "seat2", Lacking(kStopped));
  WaitForRow(*watch, "seat2", Holding({"running", "BAKER"}));

  // Enter shows the seat's log as it grows; Esc comes back.
  // No row asks for the proctor now: they stand by seat, seat 1 first.
  watch->SendKeys({"Home", "Enter"});
  ASSERT_TRUE(watch->WaitForText("seat1: ADAMS.GD$")) << watch->Screen();
  ASSERT_TRUE(watch->WaitForText("Student got correct answer.")) << watch->Screen();
  watch->SendKeys({"Escape"});
  ASSERT_TRUE(watch->WaitForText("3 seats")) << watch->Screen();

  // The snapshot agrees with the report on what each student solved.
  const AdminResult once = RunAdmin({"watch", "--once", "--format", "json", "-r", room.string()}, dir.Path());
  EXPECT_EQ(once.exit, 0) << once.err;
  const AdminResult report = RunAdmin({"report", "--format", "json", "-r", room.string()}, dir.Path());
  EXPECT_EQ(report.exit, 0) << report.err;
  const fs::path onceFile = dir.Path() / "once.json";
  const fs::path reportFile = dir.Path() / "report.json";
  std::ofstream(onceFile) << once.out;
  std::ofstream(reportFile) << report.out;
  const std::string program =
      "import json,sys\n"
      "w=json.load(open(sys.argv[1]))\n"
      "r=json.load(open(sys.argv[2]))\n"
      "def walk(x):\n"
      "  if isinstance(x,dict):\n"
      "    if 'student' in x and 'totals' in x: yield x['student'], x['totals']['solved']\n"
      "    for v in x.values(): yield from walk(v)\n"
      "  elif isinstance(x,list):\n"
      "    for v in x: yield from walk(v)\n"
      "ws={s['student']:s['solved'] for s in w['seats'] if s['student']}\n"
      "rs={}\n"
      "for s,n in walk(r): rs[s]=rs.get(s,0)+n\n"
      "print(sorted(ws.items())); print(sorted(rs.items()))\n"
      "sys.exit(0 if ws==rs and ws.get('ADAMS')==1 and len(ws)==3 else 1)\n";
  std::ofstream(dir.Path() / "compare.py") << program;
  const std::string command = "python3 '" + (dir.Path() / "compare.py").string() + "' '" + onceFile.string() + "' '" +
                              reportFile.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << once.out << report.out;

  for (const auto& exam : exams) {
    exam->SendKeys({"Escape"});
    if (exam->Running()) QuitExam(*exam);
  }
  watch->SendKeys({"q"});
  EXPECT_TRUE(watch->WaitForExit());
  EXPECT_EQ(watch->ExitCode(), 0);
}

TEST_F(WatchTest, WatchingALiveRoomChangesNoByteNoTimeAndNoDirectory) {
  std::vector<std::unique_ptr<TmuxSession>> exams;
  for (const auto& [seat, student] : kSeats) {
    exams.push_back(StartExam(seat));
    ASSERT_TRUE(SignInUntilChooserLists(*exams.back(), student, "MULT.QSN"));
  }
  ASSERT_TRUE(ChooseQuestionFile(*exams[0], "MULT.QSN", "What is 6 times 7?"));
  // One seat left by a killed run.
  ::kill(exams[2]->ProgramPid(), SIGKILL);
  ASSERT_TRUE(exams[2]->WaitForExit());
  const RoomImage before = ImageOf(room);
  ASSERT_TRUE(before.contains((room / "seat1" / "ADAMS.GD$").string()));
  ASSERT_TRUE(before.contains((room / "seat3" / ".exam-lock").string()));
  {
    const auto watch = StartWatch();
    WaitForRow(*watch, "seat1", Holding({"What is 6 times 7?"}));
    WaitForRow(*watch, "seat3", Holding({kStopped}));
    watch->SendKeys({"Enter"});
    ASSERT_TRUE(watch->WaitForText(".GD$")) << watch->Screen();
    watch->SendKeys({"Escape"});
    ASSERT_TRUE(watch->WaitForText("3 seats")) << watch->Screen();
    watch->SendKeys({"s"});
    ASSERT_TRUE(watch->WaitForText("(by seat)")) << watch->Screen();
    watch->SendKeys({"/"});
    ASSERT_TRUE(watch->WaitForText("Seat or student")) << watch->Screen();
    watch->SendText("seat");
    watch->SendKeys({"Enter"});
    ASSERT_TRUE(watch->WaitForText("filter")) << watch->Screen();
    // One seat's name leaves only its row.
    watch->SendKeys({"/"});
    ASSERT_TRUE(watch->WaitForText("Seat or student")) << watch->Screen();
    watch->SendText("seat2");
    watch->SendKeys({"Enter"});
    ASSERT_TRUE(watch->WaitForText("filter \"seat2\"")) << watch->Screen();
    WaitForRow(*watch, "seat2", Holding({"BAKER"}));
    EXPECT_FALSE(watch->ScreenContains(" seat1 ")) << watch->Screen();
    EXPECT_FALSE(watch->ScreenContains(" seat3 ")) << watch->Screen();
    EXPECT_EQ(RunAdmin({"watch", "--once", "-r", room.string()}, dir.Path()).exit, 0);
    EXPECT_EQ(RunAdmin({"watch", "--once", "--format", "csv", "-r", room.string()}, dir.Path()).exit, 0);
    watch->SendKeys({"F10"});
    ASSERT_TRUE(watch->WaitForExit());
  }
  EXPECT_EQ(ImageOf(room), before);
  for (const auto& exam : exams)
    if (exam->Running()) {
      exam->SendKeys({"Escape"});
      QuitExam(*exam);
    }
}

TEST_F(WatchTest, HostileSeatsGetARowThatSaysSoAndTheViewGoesOn) {
  std::ofstream(room / "seat1" / "elsewhere") << "x";
  fs::create_symlink(room / "seat1" / "elsewhere", room / "seat1" / "ADAMS.GD$");
  ASSERT_EQ(mkfifo((room / "seat2" / "BAKER.GD$").c_str(), 0600), 0);
  const fs::path named = room / "seat\x1b[2J";
  fs::create_directory(named);
  std::ofstream(named / "EVANS.GD$", std::ios::binary)
      << " 9AM,  5 minutes:Monday March  4, 1991!!!!!!OPENING GRADE FILE!!!!!!!\r\n";
  const auto watch = StartWatch();
  WaitForRow(*watch, "seat1", Holding({"ADAMS.GD$ is a symbolic link: not read"}));
  WaitForRow(*watch, "seat2", Holding({"BAKER.GD$ is not a regular file: not read"}));
  // The name's escape shows as text, cut to the seat column.
  WaitForRow(*watch, "EVANS", Holding({"seat\\x1b[2"}));
  fs::remove_all(room / "seat3");
  WaitForRow(*watch, "seat3", Holding({"gone", "the seat directory is gone"}));
  // The others are still followed.
  fs::remove(room / "seat1" / "ADAMS.GD$");
  std::ofstream(room / "seat1" / "ADAMS.GD$", std::ios::binary)
      << " 9AM,  5 minutes:Monday March  4, 1991!!!!!!OPENING GRADE FILE!!!!!!!\r\n 9AM,  6 minutes:Q: Still here?\r\n";
  WaitForRow(*watch, "seat1", Holding({"Still here?"}));

  // Too small a terminal is said so, as in the exam; a bigger one lays the rows out again.
  watch->Resize(60, 15);
  ASSERT_TRUE(watch->WaitForText("Terminal smaller")) << watch->Screen();
  watch->Resize(150, 25);
  WaitForRow(*watch, "seat1", Holding({"ADAMS", "Still here?"}));

  // A click chooses the row, Enter opens its log.
  const std::vector<std::string> rows = watch->Capture();
  int seat1Row = -1;
  for (std::size_t y = 0; y < rows.size(); ++y)
    if (rows[y].find(" seat1 ") != std::string::npos) seat1Row = static_cast<int>(y) + 1;
  ASSERT_GT(seat1Row, 0);
  watch->SendText("\x1b[<0;20;" + std::to_string(seat1Row) + "M\x1b[<0;20;" + std::to_string(seat1Row) + "m");
  watch->SendKeys({"Enter"});
  ASSERT_TRUE(watch->WaitForText("seat1: ADAMS.GD$")) << watch->Screen();
  EXPECT_TRUE(watch->ScreenContains("Q: Still here?")) << watch->Screen();
  watch->SendKeys({"M-x"});
  EXPECT_TRUE(watch->WaitForExit());
  EXPECT_EQ(watch->ExitCode(), 0);
}

}  // namespace
