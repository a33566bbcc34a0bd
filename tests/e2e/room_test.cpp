// Many runs started in one exam directory: one of them has it, the others
// say so and touch nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AdminProcess.h"
#include "tests/support/BuildDir.h"
#include "tests/support/ExamSteps.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tmux.h"

namespace {

namespace fs = std::filesystem;

// The box wraps its text: the words of its first line.
constexpr char kBusy[] = "An exam is already running in this";
constexpr char kQuestion[] = "Q: What is 6 times 7?\r\nA:6*7\r\n";
constexpr int kRuns = 30;

class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(BuildDir() / "KOR0301.EXE"));
    fs::copy_file(BuildDir() / "KOR0301.EXE", dir.Path() / "KOR0301.EXE");
    // The question lives encoded, as between runs: only the run that has the directory decodes it.
    dir.Write("MULT.QSN", kQuestion);
    ASSERT_EQ(RunAdmin({"encode", "MULT.QSN", ".QSX"}, dir.Path()).exit, 0);
    fs::remove(dir.Path() / "MULT.QSN");
  }

  std::unique_ptr<TmuxSession> Start() const {
    TmuxSession::Options options;
    options.Command = {(dir.Path() / "KOR0301.EXE").string()};
    options.WorkingDirectory = dir.Path();
    auto session = std::make_unique<TmuxSession>(options);
    EXPECT_TRUE(session->Started());
    return session;
  }

  // Waits until the session shows the sign-in or the busy box; true for the sign-in.
  static bool SignsIn(const TmuxSession& run) {
    for (int tries = 0; tries < 400; ++tries) {
      if (run.ScreenContains("Last Name")) return true;
      if (run.ScreenContains(kBusy)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "neither the sign-in nor the busy box\n" << run.Screen();
    return false;
  }

  static void ExpectBusyEnd(const TmuxSession& run) {
    EXPECT_TRUE(run.ScreenContains("directory. Call the proctor.")) << run.Screen();
    run.SendKeys({"Enter"});
    ASSERT_TRUE(run.WaitForExit()) << run.Screen();
    EXPECT_EQ(run.ExitCode(), 75);
  }

  // The running student answers the question right and leaves the exam.
  static void SolveAndQuit(const TmuxSession& run) {
    ASSERT_TRUE(ChooseQuestionFile(run, "MULT.QSN", "What is 6 times 7?"));
    ASSERT_TRUE(GiveAnswer(run, "42", "Good Answer."));
    run.SendKeys({"Enter"});
    ASSERT_TRUE(run.WaitForText("Choose a Question"));
    run.SendKeys({"Escape"});
    ASSERT_TRUE(QuitExam(run));
  }

  TempDir dir;
};

TEST_F(RoomTest, OfThirtyRunsStartedAtOnceExactlyOneSignsInAndTheOthersTouchNothing) {
  std::vector<std::unique_ptr<TmuxSession>> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(Start());
  std::vector<TmuxSession*> busy;
  TmuxSession* running = nullptr;
  for (const auto& run : runs) {
    if (!SignsIn(*run)) {
      busy.push_back(run.get());
    } else {
      EXPECT_EQ(running, nullptr) << "a second run signed in";
      running = run.get();
    }
  }
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(busy.size(), static_cast<std::size_t>(kRuns - 1));

  // The one that runs signs in and chooses while the others end.
  running->SendText("smith");
  running->SendKeys({"Enter"});
  ASSERT_TRUE(running->WaitForText("MULT.QSN"));
  for (TmuxSession* run : busy) ExpectBusyEnd(*run);
  EXPECT_TRUE(dir.Exists("MULT.QSN"));
  EXPECT_TRUE(dir.Exists("SMITH.GD$"));
  SolveAndQuit(*running);
  EXPECT_EQ(running->ExitCode(), 0);

  EXPECT_FALSE(dir.Exists("SMITH.GD$"));
  EXPECT_FALSE(dir.Exists("MULT.QSN"));
  EXPECT_EQ(RunAdmin({"decode", "SMITH.GDX"}, dir.Path()).exit, 0);
  const std::string log = dir.Read("SMITH.GD$");
  EXPECT_NE(log.find("OPENING GRADE FILE"), std::string::npos) << log;
  EXPECT_NE(log.find(":Student got correct answer.\r\n"), std::string::npos) << log;
  EXPECT_EQ(RunAdmin({"decode", "MULT.QSX"}, dir.Path()).exit, 0);
  EXPECT_EQ(dir.Read("MULT.QSN"), kQuestion);
}

TEST_F(RoomTest, AKilledRunLetsTheNextStartAtOnce) {
  const auto first = Start();
  ASSERT_TRUE(SignsIn(*first));
  {
    const auto second = Start();
    EXPECT_FALSE(SignsIn(*second));
    ExpectBusyEnd(*second);
  }
  ::kill(first->ProgramPid(), SIGKILL);
  ASSERT_TRUE(first->WaitForExit());
  const auto next = Start();
  ASSERT_TRUE(SignInUntilChooserLists(*next, "jones", "MULT.QSN"));
  next->SendKeys({"Escape"});
  ASSERT_TRUE(QuitExam(*next));
  EXPECT_EQ(next->ExitCode(), 0);
}

TEST_F(RoomTest, ARunEndedBySignalWhileItSaysTheDirectoryIsBusyLeavesTheDirectoryAlone) {
  const auto running = Start();
  ASSERT_TRUE(SignInUntilChooserLists(*running, "smith", "MULT.QSN"));
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const auto busy = Start();
    ASSERT_FALSE(SignsIn(*busy));
    ::kill(busy->ProgramPid(), signal);
    ASSERT_TRUE(busy->WaitForExit()) << busy->Screen();
    EXPECT_EQ(busy->ExitCode(), 75);
    // The running student's open log and question are where they were, not encoded away.
    EXPECT_TRUE(dir.Exists("SMITH.GD$"));
    EXPECT_TRUE(dir.Exists("MULT.QSN"));
    EXPECT_FALSE(dir.Exists("SMITH.GDX"));
  }
  SolveAndQuit(*running);
  EXPECT_EQ(RunAdmin({"decode", "SMITH.GDX"}, dir.Path()).exit, 0);
  EXPECT_NE(dir.Read("SMITH.GD$").find(":Student got correct answer.\r\n"), std::string::npos);
}

TEST_F(RoomTest, ALockFileThatCannotBeMadeEndsWith73BeforeAnythingIsTouched) {
  // The set-up's encode left the lock file; a directory takes its place.
  fs::remove(dir.Path() / ".exam-lock");
  fs::create_directory(dir.Path() / ".exam-lock");
  // A temporary that an interrupted run left: only a run that has the directory may clear it.
  dir.Write(".MULT.QSN.exam-tmp-abcdef", "half");
  const auto run = Start();
  ASSERT_TRUE(run->WaitForExit()) << run->Screen();
  EXPECT_EQ(run->ExitCode(), 73);
  EXPECT_TRUE(run->ScreenContains("The exam can't create its lock file .exam-lock in this directory")) << run->Screen();
  EXPECT_FALSE(dir.Exists("MULT.QSN"));
  EXPECT_TRUE(dir.Exists(".MULT.QSN.exam-tmp-abcdef"));
}

}  // namespace
