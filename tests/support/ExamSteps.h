#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/Tmux.h"

// What a student does in the exam running in tmux; each step waits for the
// screen that shows it worked.

// Types the last name into the sign-in box; done once the chooser lists `file`.
inline ::testing::AssertionResult SignInUntilChooserLists(const TmuxSession& exam, std::string_view name,
                                                          std::string_view file) {
  if (!exam.WaitForText("Last Name")) return ::testing::AssertionFailure() << "no sign-in box\n" << exam.Screen();
  exam.SendText(name);
  exam.SendKeys({"Enter"});
  if (!exam.WaitForText("Choose a Question") || !exam.WaitForText(file))
    return ::testing::AssertionFailure() << "no chooser listing " << file << "\n" << exam.Screen();
  return ::testing::AssertionSuccess();
}

// Types the file's name into the chooser; done once its question is shown.
inline ::testing::AssertionResult ChooseQuestionFile(const TmuxSession& exam, std::string_view file,
                                                     std::string_view question) {
  exam.SendText(file);
  exam.SendKeys({"Enter"});
  if (!exam.WaitForText(question)) return ::testing::AssertionFailure() << "no question\n" << exam.Screen();
  return ::testing::AssertionSuccess();
}

// F3, the answer and Enter; done once the screen shows `reply`.
inline ::testing::AssertionResult GiveAnswer(const TmuxSession& exam, std::string_view answer, std::string_view reply) {
  exam.SendKeys({"F3"});
  if (!exam.WaitForText("Answer =")) return ::testing::AssertionFailure() << "no answer box\n" << exam.Screen();
  exam.SendText(answer);
  exam.SendKeys({"Enter"});
  if (!exam.WaitForText(reply)) return ::testing::AssertionFailure() << "no " << reply << "\n" << exam.Screen();
  return ::testing::AssertionSuccess();
}

// Alt-X, then Yes; done once the program has ended.
inline ::testing::AssertionResult QuitExam(const TmuxSession& exam) {
  exam.SendKeys({"M-x"});
  if (!exam.WaitForText("Are you sure you want to quit?"))
    return ::testing::AssertionFailure() << "no quit question\n" << exam.Screen();
  exam.SendText("y");
  if (!exam.WaitForExit()) return ::testing::AssertionFailure() << "still running\n" << exam.Screen();
  return ::testing::AssertionSuccess();
}
