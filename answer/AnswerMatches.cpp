#include <array>
#include <cmath>
#include <string>

#include "answer/AnswerCheck.h"
#include "expr/Evaluator.h"
#include "questions/QuestionStore.h"
#include "textutil/NumberText.h"
#include "textutil/Random.h"

namespace {

struct LetterValues {
  std::array<std::string, 26> Letters;
  std::string AnswerLetter;
};

// "A" to "Z" with 7 decimals, then the answer letter cut to 6.
LetterValues DrawLetterValues(RandomSource& random) {
  LetterValues values;
  for (std::string& letter : values.Letters) letter = RealToFixedText(random.RandomReal(), 8, 7);
  values.AnswerLetter = RealToFixedText(random.RandomReal(), 8, 7).substr(0, 8);
  return values;
}

struct Valued {
  bool Ok = false;
  double Value = 0;
};

Valued EvaluateNormalised(std::string text, const LetterValues& values, const QuestionStore& store) {
  NormaliseExpression(text, values.AnswerLetter, values.Letters, store.AnswerLetterSet, store.AnswerLetter);
  const Evaluation evaluation = Evaluate(text);
  return {evaluation.ErrorPosition == 0, evaluation.Value};
}

}  // namespace

bool AnswerMatches(const std::string& expected, const std::string& answer, double tolerance,
                   const QuestionStore& store, RandomSource& random) {
  const LetterValues values = DrawLetterValues(random);
  const Valued expectedValue = EvaluateNormalised(expected, values, store);
  if (!expectedValue.Ok) return false;
  const Valued answerValue = EvaluateNormalised(answer, values, store);
  if (!answerValue.Ok) return false;
  return std::fabs(expectedValue.Value - answerValue.Value) <= tolerance;
}
