// The chooser and the question windows of the running exam, read from the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/ExamScreen.h"

namespace {

// Twenty question lines, the last one "Q:" and 300 digits cycling 0..9 (the store keeps 255 characters).
std::string LongQuestion() {
  std::string file;
  for (int i = 1; i <= 19; ++i) file += "Q: Line " + std::to_string(i) + "\r\n";
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += static_cast<char>('0' + i % 10);
  file += "Q:" + wide + "\r\nT:0.001\r\nA:1\r\nEND OF QUESTION\r\n";
  return file;
}

// The interior of the question window at its opening place: columns 3..76, screen rows 4..11.
std::string ViewerRow(const ExamScreen& exam, int row) { return exam.cells(3, 4 + row, 74); }

TEST(QuestionChooser, ListsOnlyQuestionFilesInEitherCase) {
  ExamScreen exam;
  exam.dir.Write("x.qsn", kSixTimesSeven);
  exam.dir.Write("Y.QSN", kSixTimesSeven);
  exam.dir.Write("NOTES.TXT", "not a question\r\n");
  bool lower = false, upper = false, notes = true, title = false;
  exam.signIn();
  exam.at([&] {
    title = exam.screen.contains("Choose a Question");
    lower = exam.screen.contains(" x.qsn ");
    upper = exam.screen.contains(" Y.QSN ");
    notes = exam.screen.contains("NOTES");
  });
  exam.cancelChooser().quit();
  exam.run();
  EXPECT_TRUE(title);
  EXPECT_TRUE(lower);
  EXPECT_TRUE(upper);
  EXPECT_FALSE(notes);
}

TEST(QuestionChooser, CancelLeavesAnEmptyWindowAndF2AsksAgain) {
  ExamScreen exam;
  exam.dir.Write("MULT.QSN", kSixTimesSeven);
  std::vector<std::string> interior;
  bool chooserAgain = false, shown = false;
  exam.signIn().cancelChooser();
  exam.at([&] {
    EXPECT_TRUE(exam.screen.contains("═ Question ═"));
    for (int row = 0; row < 8; ++row) interior.push_back(ViewerRow(exam, row));
  });
  exam.screen.key(kbF3).key(kbF2);
  exam.at([&] { chooserAgain = exam.screen.contains("Choose a Question") && !exam.screen.contains("Answer ="); });
  exam.choose("MULT.QSN");
  exam.at([&] { shown = exam.screen.contains(" What is 6 times 7?"); });
  exam.quit();
  exam.run();
  ASSERT_EQ(interior.size(), 8u);
  for (const std::string& row : interior) EXPECT_EQ(row, std::string(74, ' '));
  EXPECT_TRUE(chooserAgain);
  EXPECT_TRUE(shown);
}

TEST(QuestionWindows, F2TwiceGivesThreeWindowsAllShowingTheLastQuestion) {
  ExamScreen exam;
  exam.dir.Write("A.QSN", "Q: First question\r\nA:1\r\nEND OF QUESTION\r\n");
  exam.dir.Write("B.QSN", "Q: Second question\r\nA:2\r\nEND OF QUESTION\r\n");
  exam.dir.Write("C.QSN", "Q: Third question\r\nA:3\r\nEND OF QUESTION\r\n");
  std::vector<std::string> firstRows;
  exam.signIn().choose("A.QSN");
  exam.screen.key(kbF2);
  exam.choose("B.QSN");
  exam.screen.key(kbF2);
  exam.choose("C.QSN");
  // Each Alt-F3 closes the top window and shows the one below it.
  for (int i = 0; i < 3; ++i) {
    exam.at([&] { firstRows.push_back(ViewerRow(exam, 0)); });
    exam.screen.key(kbAltF3);
  }
  exam.at([&] { firstRows.push_back(exam.screen.contains("═ Question ═") ? "open" : "none"); });
  exam.quit();
  exam.run();
  ASSERT_EQ(firstRows.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(firstRows[static_cast<std::size_t>(i)].substr(0, 16), " Third question ");
  EXPECT_EQ(firstRows[3], "none");
}

TEST(QuestionWindows, ViewerHidesTheTagAndScrollsToTheLastLineAndColumn255) {
  ExamScreen exam;
  exam.dir.Write("LONG.QSN", LongQuestion());
  std::string top, bottom, rightEdge, pastRightEdge, pastBottom;
  exam.signIn().choose("LONG.QSN");
  exam.at([&] {
    top = ViewerRow(exam, 0);
    EXPECT_EQ(exam.screen.screenText().find("Q:"), std::string::npos);
  });
  for (int i = 0; i < 30; ++i) exam.screen.key(kbDown);
  exam.at([&] { bottom = ViewerRow(exam, 7); });
  exam.screen.key(kbPgDn).key(kbCtrlPgDn);
  exam.at([&] { pastBottom = ViewerRow(exam, 7); });
  for (int i = 0; i < 300; ++i) exam.screen.key(kbRight);
  exam.at([&] { rightEdge = ViewerRow(exam, 7); });
  exam.screen.key(kbRight).key(kbEnd);
  exam.at([&] { pastRightEdge = ViewerRow(exam, 7); });
  exam.quit();
  exam.run();

  EXPECT_EQ(top.substr(0, 8), " Line 1 ");
  // The last question line stands on the bottom row and no further scroll leaves it.
  EXPECT_EQ(bottom.substr(0, 10), "0123456789");
  EXPECT_EQ(pastBottom, bottom);
  // 255 columns in all, so the viewer's 74 start at column 181; a line keeps
  // 255 characters, tag included, so its last shows two columns from the right.
  std::string expected;
  for (int i = 255 - 74; i < 253; ++i) expected += static_cast<char>('0' + i % 10);
  expected += "  ";
  EXPECT_EQ(rightEdge, expected);
  EXPECT_EQ(pastRightEdge, expected);
}

TEST(QuestionWindows, ViewerFollowsTheWindowWhenZoomedOrResized) {
  ExamScreen exam;
  exam.dir.Write("LONG.QSN", LongQuestion());
  std::string zoomedRow, zoomedEdge, grownRow;
  exam.signIn().choose("LONG.QSN");
  exam.screen.key(kbF5);
  exam.at([&] {
    // Zoomed over the whole desktop: the interior spans rows 2..22 and columns 1..78.
    zoomedRow = exam.cells(1, 20, 9) + exam.cells(1, 21, 4);
    zoomedEdge = exam.cells(1, 2, 78);
  });
  exam.screen.key(kbF5).key(kbCtrlF5);
  for (int i = 0; i < 5; ++i) exam.screen.key(kbShiftDown);
  exam.screen.key(kbEnter);
  exam.at([&] { grownRow = ViewerRow(exam, 12); });
  exam.quit();
  exam.run();
  EXPECT_EQ(zoomedRow, " Line 19 0123");
  EXPECT_EQ(zoomedEdge.substr(0, 7), " Line 1");
  EXPECT_EQ(zoomedEdge.substr(7), std::string(71, ' '));
  EXPECT_EQ(grownRow.substr(0, 9), " Line 13 ");
}

}  // namespace
