// The proctor's Debug and the About box in the running exam.
#include <gtest/gtest.h>

#include <string>

#include "shell/PasswordDigest.h"
#include "shell/SettingsRecord.h"
#include "tests/shell/ExamScreen.h"

namespace {

// Debug asks for the proctor's password, so SetUp puts "secret" into the global
// ProgramSettingsRecord. saved_ copies that record when the fixture is constructed, before SetUp
// runs, and TearDown puts it back, so the password does not carry over into later tests.
class AppProctor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetProctorPassword(ProgramSettingsRecord, "secret"));
    exam.dir.Write("MULT.QSN", kSixTimesSeven);
  }
  void TearDown() override { ProgramSettingsRecord = saved_; }

  // File > Debug, the password, and the information box's two text rows read back.
  void debug(std::string& shown) {
    exam.screen.key(altCode('F')).text("b");
    exam.at([&] { EXPECT_TRUE(exam.screen.contains("Password.")); });
    exam.screen.text("secret").key(kbEnter);
    // The step writes through the caller's reference, so the string must outlive exam.run(). If
    // the box is missing, ASSERT_GT leaves only this lambda and shown stays empty, which matches
    // neither test's expected value.
    exam.at([&] {
      const int y = exam.rowOf("Information");
      ASSERT_GT(y, 0);
      // 0xC9 is the top-left corner ╔ in CP437. The text rows lie two and three rows below it and
      // start one column to its right.
      const int x = exam.columnOf("\xC9", y);
      shown = exam.cells(x + 1, y + 2, 38) + "|" + exam.cells(x + 1, y + 3, 38);
    });
    exam.screen.key(kbEnter);
  }

  ExamScreen exam;

 private:
  SettingsRecord saved_ = ProgramSettingsRecord;
};

std::string Blank() { return std::string(38, ' '); }

TEST_F(AppProctor, DebugBeforeAnyQuestionShowsAnEmptyInformationBox) {
  std::string shown;
  exam.signIn().cancelChooser();
  debug(shown);
  exam.quit();
  exam.run();
  EXPECT_EQ(shown, Blank() + "|" + Blank());
}

TEST_F(AppProctor, DebugAfterACancelledChooserStillShowsTheLastAnswerLine) {
  std::string beforeCancel, afterCancel;
  exam.signIn().choose("MULT.QSN");
  debug(beforeCancel);
  exam.screen.key(kbF2);
  exam.cancelChooser();
  debug(afterCancel);
  exam.quit();
  exam.run();
  // The answer text takes 7 cells, so 31 blanks fill the row to 38.
  const std::string expected = "  A:6*7" + std::string(31, ' ') + "|" + Blank();
  EXPECT_EQ(beforeCancel, expected);
  EXPECT_EQ(afterCancel, expected);
}

TEST_F(AppProctor, WrongPasswordShowsNothing) {
  // Starts true so that the test fails if the step reading the screen is not run.
  bool information = true;
  exam.signIn().choose("MULT.QSN");
  exam.screen.key(altCode('F')).text("b").text("guess").key(kbEnter);
  exam.at([&] { information = exam.screen.contains("Information"); });
  exam.quit();
  exam.run();
  EXPECT_FALSE(information);
}

TEST_F(AppProctor, AboutBoxIsCentredFortyByElevenWithItsOkButton) {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool ok = false, closed = false;
  exam.signIn().choose("MULT.QSN");
  exam.screen.key(kbAltSpace).text("a");
  exam.at([&] {
    top = exam.rowOf("About");
    const std::string row = exam.screen.rowCp437(top);
    left = static_cast<int>(row.find('\xC9'));
    right = static_cast<int>(row.rfind('\xBB'));
    // The lowest ╚ (0xC8) in the left frame column is taken as the box's bottom.
    for (int y = top; y < exam.rows(); ++y)
      if (exam.screen.rowCp437(y)[static_cast<std::size_t>(left)] == '\xC8') bottom = y;
    for (int y = top; y <= bottom; ++y)
      if (exam.cells(left, y, 40).find(" OK ") != std::string::npos) ok = true;
  });
  exam.screen.key(kbEnter);
  exam.at([&] { closed = exam.rowOf("About") < 0; });
  exam.quit();
  exam.run();
  EXPECT_EQ(right - left + 1, 40);
  EXPECT_EQ(bottom - top + 1, 11);
  // (80 - 40) / 2 = 20. Down the screen, 1 + 12 / 2 gives top row 7, so the bottom is row 17.
  EXPECT_EQ(left, 20);
  // Centred on the desktop (screen rows 1..23).
  EXPECT_EQ(top, 1 + (23 - 11) / 2);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(closed);
}

}  // namespace
