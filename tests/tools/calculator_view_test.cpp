// Calculators opened in the running exam, worked by keys and mouse, read from the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/ExamScreen.h"

namespace {

// The first calculator's display on the screen: columns 8..25 of row 6.
constexpr int kDisplayLeft = 8, kDisplayRow = 6, kDisplayWidth = 18;

// The middle of button i of a calculator whose frame starts at screen column `left`.
TPoint Button(int i, int left = 5) { return {left + 3 + 5 * (i % 4), 8 + 2 * (i / 4)}; }

class CalculatorView : public ::testing::Test {
 protected:
  void SetUp() override {
    exam.dir.Write("MULT.QSN", kSixTimesSeven);
    exam.signIn().choose("MULT.QSN");
  }
  std::string display(int left = kDisplayLeft) const { return exam.cells(left, kDisplayRow, kDisplayWidth); }
  // Right-aligned: the text ends in the display's second-to-last column.
  static std::string shown(const std::string& text) {
    return std::string(static_cast<std::size_t>(kDisplayWidth - 1) - text.size(), ' ') + text + " ";
  }

  ExamScreen exam;
};

TEST_F(CalculatorView, TwoCalculatorsFromTheSystemMenuKeepTheirOwnDisplays) {
  std::string first, second, title;
  exam.screen.key(kbAltSpace).text("c");
  exam.screen.key(kbAltSpace).key(kbDown).key(kbEnter);
  exam.screen.text("12");
  // Moves the second one aside: 30 columns to the right.
  exam.screen.key(kbCtrlF5);
  for (int i = 0; i < 30; ++i) exam.screen.key(kbRight);
  exam.screen.key(kbEnter);
  exam.at([&] {
    first = display();
    second = display(kDisplayLeft + 30);
    title = exam.cells(5, 4, 24);
  });
  exam.quit();
  exam.run();
  EXPECT_EQ(first, shown("0"));
  EXPECT_EQ(second, shown("12"));
  EXPECT_NE(title.find(" Calculator "), std::string::npos) << title;
}

TEST_F(CalculatorView, ButtonsClickedWithTheMouse) {
  std::string result, labels;
  exam.screen.key(kbAltSpace).text("c");
  exam.at([&] { labels = exam.cells(5, 8, 24); });
  for (const int i : {4, 19, 5, 18}) exam.screen.click(Button(i));  // 7 + 8 =
  exam.at([&] { result = display(); });
  exam.quit();
  exam.run();
  EXPECT_EQ(result, shown("15"));
  // The first row of buttons, the arrow and plus-minus drawn from code page 437.
  EXPECT_NE(labels.find("C"), std::string::npos);
  EXPECT_NE(labels.find("←"), std::string::npos) << labels;
  EXPECT_NE(labels.find("%"), std::string::npos);
  EXPECT_NE(labels.find("±"), std::string::npos) << labels;
}

TEST_F(CalculatorView, TypedKeysEnterBackspaceEscapeAndPlusMinus) {
  std::vector<std::string> steps;
  exam.screen.key(kbAltSpace).text("c");
  auto snap = [&] { exam.at([&] { steps.push_back(display()); }); };
  exam.screen.text("12+3").key(kbEnter);
  snap();
  exam.screen.text("45").key(kbBack);
  snap();
  exam.screen.text("\xF1");
  snap();
  exam.screen.key(kbEsc);
  snap();
  exam.screen.text("2/0=");
  snap();
  exam.screen.text("5");
  snap();
  exam.screen.text("c");
  snap();
  exam.quit();
  exam.run();
  EXPECT_EQ(steps, (std::vector<std::string>{shown("15"), shown("4"), shown("-4"), shown("-0"), shown("Error"),
                                             shown("Error"), shown("0")}));
}

TEST_F(CalculatorView, FunctionKeysMenuAndStatusLineStillWorkWhileACalculatorHasTheFocus) {
  bool answer = false, help = false, menu = false, kept = false;
  exam.screen.key(kbAltSpace).text("c").text("7");
  exam.screen.key(kbF3);
  exam.at([&] { answer = exam.screen.contains("Answer = "); });
  exam.screen.key(kbEsc).click({3, 24});
  exam.at([&] { help = exam.screen.contains("Message/Escape to Close Window"); });
  exam.screen.key(kbEsc).key(kbF10).key(kbEnter);
  exam.at([&] { menu = exam.screen.contains("│ About") && exam.screen.contains("│ Calculator"); });
  exam.screen.key(kbEsc).key(kbEsc);
  exam.at([&] { kept = display() == shown("7"); });
  exam.quit();
  exam.run();
  EXPECT_TRUE(answer);
  EXPECT_TRUE(help);
  EXPECT_TRUE(menu);
  EXPECT_TRUE(kept);
}

}  // namespace
