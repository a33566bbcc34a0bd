#include <gtest/gtest.h>

#include <string>

#include "gradelog/LogFormat.h"
#include "tests/support/ClockReadings.h"

namespace {

TEST(TimeText, HoursMinutesAndSuffix) {
  struct Case {
    int hour, minute;
    const char* text;
  };
  const Case cases[] = {
      {9, 5, " 9AM,  5 minutes"},  {12, 30, "12AM, 30 minutes"}, {12, 5, "12AM,  5 minutes"},
      {0, 7, " 0AM,  7 minutes"},  {13, 45, " 1PM, 45 minutes"}, {23, 59, "11PM, 59 minutes"},
      {13, 0, " 1PM,  0 minutes"}, {11, 10, "11AM, 10 minutes"},
  };
  for (const Case& c : cases) {
    const std::string text = TimeText({.Hour = c.hour, .Minute = c.minute});
    EXPECT_EQ(text, c.text) << c.hour << ":" << c.minute;
    EXPECT_EQ(text.size(), 16u);
  }
}

TEST(DateText, DayNamesMonthNamesAndOneDigitDays) {
  EXPECT_EQ(DateText(kMondayNineFive), "Monday March  4, 1991");
  EXPECT_EQ(DateText({.Year = 2024, .Month = 12, .Day = 31, .DayOfWeek = 2}), "Tuesday December 31, 2024");
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(DateText({.Year = 2000, .Month = m, .Day = 10}), std::string("Sunday ") + months[m - 1] + " 10, 2000");
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int d = 0; d < 7; ++d)
    EXPECT_EQ(DateText({.Year = 2000, .Month = 1, .Day = 2 + d, .DayOfWeek = d}),
              std::string(days[d]) + " January  " + std::to_string(2 + d) + ", 2000");
}

// The readers tell a question's lines from the program's by this alone.
TEST(IsProgramLine, EveryLineThatTheProgramWritesAmongAQuestionsLines) {
  for (const std::string& text :
       {std::string(kAnswerHeader), std::string(kAnswerEnd), std::string(kCorrectAnswer), std::string(kQuestionEnd),
        std::string(kHelpRequested), std::string(kOnePointFallback), std::string(kQuestionFileMark) + "MULT.QSN"}) {
    EXPECT_TRUE(IsProgramLine(text, false)) << text;
    EXPECT_FALSE(IsProgramLine("A:" + text, false)) << text;
  }
  // A comment is the program's only where comments are marked.
  const std::string comment = std::string(kCommentMark) + "Q: stuck";
  EXPECT_TRUE(IsProgramLine(comment, true));
  EXPECT_FALSE(IsProgramLine(comment, false));
  EXPECT_FALSE(IsProgramLine("Q: What is 6 times 7?", true));
}

TEST(QuestionTextOfLine, AfterQColonInAnyCaseAndItsBlanks) {
  EXPECT_EQ(QuestionTextOfLine("Q:   What is 6 times 7?"), "What is 6 times 7?");
  EXPECT_EQ(QuestionTextOfLine("q:Name a prime."), "Name a prime.");
  EXPECT_EQ(QuestionTextOfLine("Q:   "), "");
  EXPECT_EQ(QuestionTextOfLine("A:6*7"), "");
  EXPECT_EQ(QuestionTextOfLine("Q"), "");
}

}  // namespace
