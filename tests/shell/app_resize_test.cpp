// The exam through live resizes of its terminal: boxes keep their designed
// size and are placed again, windows are clipped and come back whole, and a
// terminal smaller than the exam's screen is named on the bottom line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/ui/SizeWarning.h"
#include "tests/shell/ExamScreen.h"

namespace {

constexpr TPoint kFull{80, 25};
constexpr char kAnswerTitle[] = "Tab to OK/Cancel, CR to accept.";

// The desktop's rows (between the menu bar and the status line) as they stand.
std::vector<std::string> desktopRows(const ExamScreen& exam) {
  std::vector<std::string> rows;
  for (int y = 1; y < exam.rows() - 1; ++y) rows.push_back(exam.screen.rowText(y));
  return rows;
}

// The bottom row starts with the line, as far as the terminal's width lets it.
bool warned(const ExamScreen& exam) {
  const std::string row = exam.screen.rowCp437(exam.rows() - 1);
  std::string expected = kSmallTerminalText;
  expected.resize(row.size(), ' ');
  return row == expected;
}

// After a right answer: its box is closed and the chooser cancelled.
void leaveTheSolvedQuestion(ExamScreen& exam) { exam.screen.key(kbEnter).key(kbEsc); }

// Sizes the answer box goes through before the terminal has its full size again.
struct Detour {
  const char* name;
  std::vector<TPoint> sizes;
};

class AnswerBoxThroughResizes : public ::testing::TestWithParam<Detour> {};

TEST_P(AnswerBoxThroughResizes, ComesBackAsDesignedWithTheTypedTextKept) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  std::vector<std::string> before;
  std::vector<std::string> after;
  bool open = false;
  exam.signIn().choose("MULT.QSN");
  exam.screen.key(kbF3).text("6*");
  exam.at([&] {
    before = desktopRows(exam);
    open = exam.screen.contains(kAnswerTitle) && exam.screen.contains("Answer =   6*");
  });
  for (TPoint size : GetParam().sizes) exam.screen.resize(size);
  exam.screen.resize(kFull);
  exam.at([&] { after = desktopRows(exam); });
  exam.screen.text("7").key(kbEnter);
  leaveTheSolvedQuestion(exam);
  exam.quit();
  exam.run();

  EXPECT_TRUE(open);
  EXPECT_EQ(after, before);
  const std::vector<std::string> log = exam.logTexts();
  EXPECT_NE(std::find(log.begin(), log.end(), "Student got correct answer."), log.end());
}

INSTANTIATE_TEST_SUITE_P(Resizes, AnswerBoxThroughResizes,
                         ::testing::Values(Detour{"Narrower", {{50, 25}}}, Detour{"Tiny", {{30, 10}}},
                                           Detour{"NarrowThenTiny", {{50, 25}, {30, 10}, {10, 3}}},
                                           Detour{"WiderThenTiny", {{120, 40}, {10, 3}}}),
                         [](const auto& detour) { return std::string(detour.param.name); });

TEST(AppResize, AnOpenAnswerBoxIsPlacedAgainByItsRuleAndNeverSqueezed) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  std::string narrowTop;
  std::string narrowButtons;
  int wideTop = -1;
  int wideLeft = -1;
  exam.signIn().choose("MULT.QSN");
  exam.screen.key(kbF3).resize({50, 25});
  exam.at([&] {
    const int y = exam.rowOf(kAnswerTitle);
    narrowTop = y < 0 ? "" : exam.screen.rowText(y);
    narrowButtons = y < 0 ? "" : exam.screen.rowText(y + 5);
  });
  exam.screen.resize({120, 40});
  exam.at([&] {
    wideTop = exam.rowOf(kAnswerTitle);
    wideLeft = wideTop < 0 ? -1 : static_cast<int>(exam.screen.rowCp437(wideTop).find('\xC9'));
  });
  exam.screen.key(kbEsc).resize(kFull);
  exam.quit();
  exam.run();
  // 60 wide on 50 columns: five columns cut at either side, no frame corner shows.
  EXPECT_EQ(narrowTop.find("╔"), std::string::npos) << narrowTop;
  EXPECT_EQ(narrowTop.find("╗"), std::string::npos) << narrowTop;
  EXPECT_NE(narrowButtons.find("Cancel"), std::string::npos) << narrowButtons;
  EXPECT_NE(narrowButtons.find("OK"), std::string::npos) << narrowButtons;
  // Centred across 120 columns, its bottom on row 38, the desktop's last.
  EXPECT_EQ(wideLeft, 30);
  EXPECT_EQ(wideTop, 38 - 8 + 1);
}

// {left column, top row} of the frame whose top row is `top`; {-1, -1} without one.
TPoint frameAt(const ExamScreen& exam, int top) {
  if (top < 0) return {-1, -1};
  return {static_cast<int>(exam.screen.rowCp437(top).find('\xC9')), top};
}

TEST(AppResize, AnOpenMessageBoxIsPlacedAgainByItsRule) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  // The box's text starts two rows below its top.
  const auto boxPlace = [&] { return frameAt(exam, exam.rowOf("Good Answer.") - 2); };
  TPoint designed{-1, -1};
  TPoint wide{-1, -1};
  TPoint back{-1, -1};
  exam.signIn().choose("MULT.QSN").answer("6*7");
  exam.at([&] { designed = boxPlace(); });
  exam.screen.resize({120, 40});
  exam.at([&] { wide = boxPlace(); });
  exam.screen.resize(kFull);
  exam.at([&] { back = boxPlace(); });
  leaveTheSolvedQuestion(exam);
  exam.quit();
  exam.run();
  // 40 by 9, centred across the columns, its bottom on the desktop's last row.
  EXPECT_EQ(designed, (TPoint{20, 23 - 9 + 1}));
  EXPECT_EQ(wide, (TPoint{40, 38 - 9 + 1}));
  EXPECT_EQ(back, designed);
}

TEST(AppResize, AnOpenMessageWindowIsPlacedAgainByItsRule) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  const auto windowPlace = [&] { return frameAt(exam, exam.rowOf("Message/Escape to Close Window")); };
  TPoint designed{-1, -1};
  TPoint wide{-1, -1};
  TPoint back{-1, -1};
  exam.signIn().choose("MULT.QSN");
  exam.screen.key(kbF1);
  exam.at([&] { designed = windowPlace(); });
  exam.screen.resize({120, 40});
  exam.at([&] { wide = windowPlace(); });
  exam.screen.resize(kFull);
  exam.at([&] { back = windowPlace(); });
  exam.screen.key(kbEsc);
  exam.quit();
  exam.run();
  // 75 wide, centred across the columns; its bottom follows the desktop's 15 more rows.
  ASSERT_GE(designed.y, 0);
  EXPECT_EQ(designed.x, 2);
  EXPECT_EQ(wide, (TPoint{22, designed.y + 15}));
  EXPECT_EQ(back, designed);
}

TEST(AppResize, StartedOnATinyTerminalTheQuestionWindowShowsOnceItGrows) {
  ExamScreen exam({10, 3});
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  bool tinyWarned = false;
  exam.at([&] { tinyWarned = warned(exam); });
  exam.signIn().choose("MULT.QSN");
  exam.screen.resize(kFull);
  std::string frame;
  std::string question;
  exam.at([&] {
    frame = exam.cells(2, 3, 76);
    question = exam.screen.rowText(4);
  });
  exam.quit();
  exam.run();
  EXPECT_TRUE(tinyWarned);
  EXPECT_TRUE(frame.starts_with("╔")) << frame;
  EXPECT_TRUE(frame.ends_with("╗")) << frame;
  EXPECT_NE(frame.find(" Question "), std::string::npos) << frame;
  EXPECT_NE(question.find("What is 6 times 7?"), std::string::npos) << question;
}

TEST(AppResize, TheQuestionWindowIsClippedNotSqueezed) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  std::vector<std::string> full;
  std::vector<std::string> narrow;
  // The window's rows, cut to the narrow terminal's 40 columns.
  const auto windowRows = [&] {
    std::vector<std::string> rows;
    for (int y = 3; y < 13; ++y) rows.push_back(exam.cells(0, y, 40));
    return rows;
  };
  exam.signIn().choose("MULT.QSN");
  exam.at([&] { full = windowRows(); });
  exam.screen.resize({40, 25});
  exam.at([&] { narrow = windowRows(); });
  exam.quit();
  exam.run();
  ASSERT_FALSE(full.empty());
  EXPECT_TRUE(full[0].starts_with("░░╔")) << full[0];
  EXPECT_NE(full[1].find("What is 6 times 7?"), std::string::npos) << full[1];
  EXPECT_EQ(narrow, full);
}

struct SizeCase {
  TPoint size;
  bool warns;
};

class SmallTerminalLine : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SmallTerminalLine, NamesATerminalSmallerThanTheExamNeeds) {
  ExamScreen exam(GetParam().size);
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  bool atSignIn = false;
  bool withQuestion = false;
  exam.at([&] { atSignIn = warned(exam); });
  exam.signIn().choose("MULT.QSN");
  exam.at([&] { withQuestion = warned(exam); });
  exam.answer("6*7");
  leaveTheSolvedQuestion(exam);
  exam.quit();
  exam.run();
  EXPECT_EQ(atSignIn, GetParam().warns);
  EXPECT_EQ(withQuestion, GetParam().warns);
  const std::vector<std::string> log = exam.logTexts();
  EXPECT_NE(std::find(log.begin(), log.end(), "Student got correct answer."), log.end());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallTerminalLine,
                         ::testing::Values(SizeCase{{80, 25}, false}, SizeCase{{120, 40}, false},
                                           SizeCase{{79, 25}, true}, SizeCase{{80, 24}, true},
                                           SizeCase{{50, 20}, true}));

TEST(AppResize, TheSmallTerminalLineComesAndGoesWithResizes) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  std::vector<bool> seen;
  std::string statusAgain;
  exam.signIn().choose("MULT.QSN");
  for (TPoint size : {TPoint{60, 20}, TPoint{100, 30}, TPoint{80, 24}, kFull}) {
    exam.screen.resize(size);
    exam.at([&] { seen.push_back(warned(exam)); });
  }
  exam.at([&] { statusAgain = exam.cells(0, 24, 10); });
  exam.quit();
  exam.run();
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(statusAgain, " F1 Help  ");
}

}  // namespace
