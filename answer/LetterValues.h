#pragma once

#include <array>
#include <string>

class RandomSource;

// The letter values of one comparison, the same for both of its texts: "A"
// to "Z" with 7 decimals, then the answer letter cut to 6 decimals. All 27
// are drawn at once, in that order; each is written as text only when a text
// holds its letter, which most texts don't.
class LetterValues {
 public:
  explicit LetterValues(RandomSource& random);

  // `letter` is "A" to "Z".
  const std::string& Letter(char letter);
  const std::string& AnswerLetter();

 private:
  std::array<double, 27> draws_{};  // "A" to "Z", then the answer letter
  std::array<std::string, 26> texts_;  // empty until asked for
  std::string answerText_;
};
