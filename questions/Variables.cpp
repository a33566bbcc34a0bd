#include "questions/Variables.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "expr/Evaluator.h"
#include "questions/LinePrefix.h"
#include "exam/Dialogs.h"
#include "textutil/NumberText.h"
#include "textutil/Random.h"
#include "textutil/Text.h"
#include "textutil/TextHelpers.h"

namespace {

constexpr std::string_view kRandomWord = "RANDOM";
constexpr std::string_view kIntegerPicture = "###########";
constexpr double kLargestReal = 999999999;
constexpr double kSmallestReal = 0.000000001;

std::string GreaterMessage(const std::string& expression) {
  return "Variable Value Greater than 999999999.(" + expression + ").";
}

std::string SmallerMessage(const std::string& expression) {
  return "Variable Value Smaller than .000000001 (" + expression + ").";
}

// Each RANDOM gets its own draw, left to right.
std::string DrawRandoms(std::string expression, RandomSource& random) {
  for (std::size_t at = expression.find(kRandomWord); at != std::string::npos; at = expression.find(kRandomWord)) {
    expression.replace(at, kRandomWord.size(), RealToFixedText(random.RandomReal(), 8, 6));
    expression = LimitText(std::move(expression));
  }
  return expression;
}

// Rounded half away from zero and wrapped to 16 bits; nothing outside the
// 32-bit range is rounded (the caller reports it).
bool FitsInteger(double value) {
  const double rounded = std::round(value);
  return rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max();
}

std::int16_t WrapToInteger(double value) {
  const auto whole = static_cast<std::int32_t>(std::round(value));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu));
}

std::string IntegerValueText(double value, const std::string& expression, Dialogs& dialogs) {
  if (!FitsInteger(value)) {
    dialogs.MessageBox(MessageKind::Error, GreaterMessage(expression));
    value = 0;
  }
  return TrimText(PictureFormat(kIntegerPicture, WrapToInteger(value)));
}

std::string RealValueText(double value, const std::string& expression, const std::string& picture,
                          Dialogs& dialogs) {
  const double magnitude = std::fabs(value);
  if (magnitude > kLargestReal) dialogs.MessageBox(MessageKind::Error, GreaterMessage(expression));
  if (magnitude < kSmallestReal) dialogs.MessageBox(MessageKind::Error, SmallerMessage(expression));
  return TrimText(PictureFormat(picture, value));
}

}  // namespace

void DefineVariable(VariableTable& table, const std::string& line, const std::string& picture,
                    Dialogs& dialogs, RandomSource& random) {
  const bool integer = HasPrefix(line, "I:");
  const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
  const std::size_t colon = rest.find(':');
  // Without a ':' the whole rest is the expression and there is no name.
  const std::string name = colon == std::string::npos ? std::string() : rest.substr(0, colon);
  const std::string expression =
      DrawRandoms(UpperCaseText(colon == std::string::npos ? rest : rest.substr(colon + 1)), random);

  const double value = Evaluate(expression).Value;
  std::string valueText = integer ? IntegerValueText(value, expression, dialogs)
                                  : RealValueText(value, expression, picture, dialogs);
  if (!name.empty()) table.Append({name, LimitText(std::move(valueText))});
}

std::string SubstituteVariables(const VariableTable& table, std::string line) {
  for (const TVariable& variable : table.Entries()) {
    if (variable.Name.empty()) continue;
    // The search goes on after the inserted value, so a value that contains
    // its own name is not replaced again.
    for (std::size_t at = line.find(variable.Name); at != std::string::npos;
         at = line.find(variable.Name, at + variable.Value.size())) {
      line.replace(at, variable.Name.size(), variable.Value);
      line = LimitText(std::move(line));
    }
  }
  return line;
}
