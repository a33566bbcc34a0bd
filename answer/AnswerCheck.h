#pragma once

#include <array>
#include <string>

class Dialogs;
class RandomSource;
struct QuestionStore;

// Screens an upper-cased answer; shows its messages through `dialogs`.
bool AnswerPreCheck(const std::string& answer, const QuestionStore& store, Dialogs& dialogs);

// Both texts normalised with the same fresh letter values and compared by value.
bool AnswerMatches(const std::string& expected, const std::string& answer, double tolerance,
                   const QuestionStore& store, RandomSource& random);

void NormaliseExpression(std::string& text, const std::string& answerLetterValue,
                         const std::array<std::string, 26>& letterValues, bool answerLetterSet,
                         char answerLetter);
