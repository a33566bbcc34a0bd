#include "answer/LetterValues.h"

#include <cstddef>

#include "textutil/NumberText.h"
#include "textutil/Random.h"

namespace {

constexpr int kValueWidth = 8;
constexpr int kValueDecimals = 7;
constexpr std::size_t kAnswerDraw = 26;  // after "A" to "Z"
constexpr std::size_t kAnswerLetterLength = 8;  // "0." and 6 decimals

std::string ValueText(double draw) { return RealToFixedText(draw, kValueWidth, kValueDecimals); }

}  // namespace

LetterValues::LetterValues(RandomSource& random) {
  random.RandomReals(draws_);
}

const std::string& LetterValues::Letter(char letter) {
  const auto index = static_cast<std::size_t>(letter - 'A');
  std::string& text = texts_[index];
  if (text.empty()) text = ValueText(draws_[index]);
  return text;
}

const std::string& LetterValues::AnswerLetter() {
  if (answerText_.empty()) answerText_ = ValueText(draws_[kAnswerDraw]).substr(0, kAnswerLetterLength);
  return answerText_;
}
