#include "admin/ExamFormula.h"

#include <charconv>
#include <string>
#include <utility>

#include "expr/Functions.h"
#include "textutil/TextHelpers.h"

std::string VariableMark(std::size_t number) {
  return std::string(1, kVariableStart) + std::to_string(number) + std::string(1, kVariableEnd);
}

Evaluation ConstantEvaluation(const FormulaNode& tree) {
  return Evaluate(RemoveBlanks(WriteFormula(tree, [](const std::string&) { return std::string("0"); })));
}

namespace {

using Kind = FormulaNode::Kind;

constexpr int kMaxNesting = 200;

// Recursive descent in the evaluator's grammar.
class ExamParser {
 public:
  explicit ExamParser(std::string_view text) : text_(text) {}

  FormulaResult Parse() {
    FormulaNode tree = ReadSum(*this);
    if (problem_.empty() && at_ < text_.size()) Fail(std::string("the character '") + text_[at_] + "'");
    return Outcome(std::move(tree), problem_);
  }

  // For ReadSum.
  bool Fine() const { return problem_.empty(); }
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  void Fail(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
  }
  bool StartsFactor() const {
    const char c = Peek();
    return IsDigit(c) || c == '.' || c == '(' || c == kVariableStart ||
           MatchFunctionName(text_, static_cast<int>(at_) + 1) != kNoFunction;
  }

  // term = power { ("*" | "/" | "min" | "max" | a factor's start) power }
  FormulaNode Term() {
    FormulaNode left = PowerLevel();
    while (problem_.empty()) {
      Kind kind = Kind::Multiply;
      if (Take('/')) {
        kind = Kind::Divide;
      } else if (TakeWord("min")) {
        kind = Kind::Min;
      } else if (TakeWord("max")) {
        kind = Kind::Max;
      } else if (!Take('*') && !StartsFactor()) {
        break;
      }
      left = BinaryNode(kind, std::move(left), PowerLevel());
    }
    return left;
  }

 private:
  // power = signed { "^" signed }
  FormulaNode PowerLevel() {
    FormulaNode left = Signed();
    while (problem_.empty() && Take('^')) left = BinaryNode(Kind::Power, std::move(left), Signed());
    return left;
  }

  // signed = [ "-" | "+" ] factor
  FormulaNode Signed() {
    if (Take('-')) return NegateNode(Factor());
    Take('+');
    return Factor();
  }

  // factor = number | variable | "(" expression ")" | function factor
  FormulaNode Factor() {
    if (++nesting_ > kMaxNesting) {
      Fail("an expression nested too deep");
      return {};
    }
    FormulaNode factor = FactorBody();
    --nesting_;
    return factor;
  }

  FormulaNode FactorBody() {
    const char c = Peek();
    if (Take('(')) {
      FormulaNode inner = ReadSum(*this);
      if (!Take(')')) Fail("a missing ')'");
      return inner;
    }
    if (Take(kVariableStart)) {
      const std::size_t end = text_.find(kVariableEnd, at_);
      std::string number(text_.substr(at_, end - at_));
      at_ = end == std::string_view::npos ? text_.size() : end + 1;
      return VariableNode(std::move(number));
    }
    if (IsDigit(c) || c == '.') return Number();
    const int function = MatchFunctionName(text_, static_cast<int>(at_) + 1);
    if (function != kNoFunction) {
      const auto length = static_cast<std::size_t>(FunctionNameLength(function));
      std::string name(text_.substr(at_, length));
      at_ += length;
      std::vector<FormulaNode> argument;
      argument.push_back(Factor());
      return CallNode(std::move(name), std::move(argument));
    }
    Fail(c == '\0' ? std::string("an incomplete expression") : std::string("the character '") + c + "'");
    return {};
  }

  FormulaNode Number() {
    const std::size_t start = at_;
    while (IsDigit(Peek())) ++at_;
    if (Take('.'))
      while (IsDigit(Peek())) ++at_;
    std::string digits = "0" + std::string(text_.substr(start, at_ - start));
    if (digits.back() == '.') digits += '0';
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) Fail("the number " + digits);
    return NumberNode(value);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int nesting_ = 0;
  std::string problem_;
};

}  // namespace

FormulaResult ReadExamExpression(std::string_view text) { return ExamParser(text).Parse(); }
