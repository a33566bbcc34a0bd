// The exam built with KeepPlainFiles on: it works on the plain files only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/ExamSteps.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tmux.h"

namespace {

namespace fs = std::filesystem;

TEST(KeepPlainFilesBuild, NothingIsDecodedEncodedRenamedOrDeleted) {
  const char* keepBuild = std::getenv("EXAM_KEEP_BUILD_DIR");
  if (!keepBuild) GTEST_SKIP() << "EXAM_KEEP_BUILD_DIR not set (setup.sh test sets it)";
  const fs::path program = fs::path(keepBuild) / "KOR0301.EXE";
  ASSERT_TRUE(fs::exists(program));

  TempDir dir;
  dir.Write("MULT.QSN", "Q: What is 6 times 7?\r\nA:6*7\r\n");
  dir.Write("OLD.QSX", "begin 644 OLD.QSN\r\n`\r\nend\r\n");
  TmuxSession::Options options;
  options.Command = {program.string()};
  options.WorkingDirectory = dir.Path();
  TmuxSession exam(options);
  ASSERT_TRUE(exam.Started());

  ASSERT_TRUE(SignInUntilChooserLists(exam, "smith", "MULT.QSN"));
  EXPECT_FALSE(exam.ScreenContains("OLD.QSN"));
  ASSERT_TRUE(ChooseQuestionFile(exam, "MULT.QSN", "What is 6 times 7?"));
  ASSERT_TRUE(GiveAnswer(exam, "42", "Good Answer."));
  exam.SendKeys({"Enter"});
  ASSERT_TRUE(exam.WaitForText("Choose a Question"));
  EXPECT_TRUE(exam.WaitForText("MULT.QSN"));
  EXPECT_TRUE(dir.Exists("MULT.QSN"));
  EXPECT_FALSE(dir.Exists("MULT.DON"));
  {
    // It writes the grade log, so it holds the directory too.
    TmuxSession second(options);
    ASSERT_TRUE(second.WaitForText("An exam is already running in this"));
    second.SendKeys({"Enter"});
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 75);
  }
  exam.SendKeys({"Escape"});
  ASSERT_TRUE(QuitExam(exam));
  EXPECT_EQ(exam.ExitCode(), 0);

  EXPECT_TRUE(dir.Exists("SMITH.GD$"));
  EXPECT_FALSE(dir.Exists("SMITH.GDX"));
  EXPECT_TRUE(dir.Exists("MULT.QSN"));
  EXPECT_FALSE(dir.Exists("MULT.QSX"));
  EXPECT_FALSE(dir.Exists("OLD.QSN"));
  EXPECT_EQ(dir.Read("OLD.QSX"), "begin 644 OLD.QSN\r\n`\r\nend\r\n");
}

}  // namespace
