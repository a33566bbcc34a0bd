#include "admin/MoodleFormula.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = FormulaNode::Kind;

// A formula deeper than this is refused rather than read by recursion.
constexpr int kMaxNesting = 200;

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Recursive descent in the platform's precedence: ** binds tightest (right
// to left, above a sign), then the signs, then * / %, then + -.
class MoodleParser {
 public:
  explicit MoodleParser(std::string_view text) : text_(text) {}

  FormulaResult Parse() {
    FormulaNode tree = ReadSum(*this);
    Skip();
    if (problem_.empty() && at_ < text_.size()) Fail(std::string("the character '") + text_[at_] + "'");
    return Outcome(std::move(tree), problem_);
  }

  // For ReadSum.
  bool Fine() const { return problem_.empty(); }
  void Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
  }
  char Peek() {
    Skip();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  void Fail(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
  }

  FormulaNode Term() {
    FormulaNode left = Signed();
    while (problem_.empty()) {
      const char c = Peek();
      if (c == '*' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') break;
      if (Take('*')) {
        left = BinaryNode(Kind::Multiply, std::move(left), Signed());
      } else if (Take('/')) {
        left = BinaryNode(Kind::Divide, std::move(left), Signed());
      } else if (c == '%' || c == '^' || c == '?' || c == ':' || c == '<' || c == '>' || c == '=' || c == '&' ||
                 c == '|' || c == '!' || c == '~') {
        Fail(std::string("the operator ") + c + (c == '^' ? " (a bitwise operator there, not a power)" : ""));
      } else {
        break;
      }
    }
    return left;
  }

 private:
  FormulaNode Signed() {
    if (++nesting_ > kMaxNesting) {
      Fail("a formula nested too deep");
      return {};
    }
    FormulaNode signedFactor;
    if (Take('-')) {
      signedFactor = NegateNode(Signed());
    } else if (Take('+')) {
      signedFactor = Signed();
    } else {
      signedFactor = Power();
    }
    --nesting_;
    return signedFactor;
  }

  FormulaNode Power() {
    FormulaNode base = Factor();
    Skip();
    if (problem_.empty() && text_.substr(at_, 2) == "**") {
      at_ += 2;
      return BinaryNode(Kind::Power, std::move(base), Signed());
    }
    return base;
  }

  FormulaNode Factor() {
    const char c = Peek();
    if (c == '(') {
      ++at_;
      FormulaNode inner = ReadSum(*this);
      if (!Take(')')) Fail("a missing ')'");
      return inner;
    }
    if (c == '{') return Wildcard();
    if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.') return Number();
    if (IsNameStart(c)) return Call();
    Fail(c == '\0' ? std::string("an incomplete formula") : std::string("the character '") + c + "'");
    return {};
  }

  FormulaNode Wildcard() {
    const std::size_t close = text_.find('}', at_);
    if (close == std::string_view::npos) {
      Fail("a '{' without '}'");
      return {};
    }
    std::string name(text_.substr(at_ + 1, close - at_ - 1));
    at_ = close + 1;
    return VariableNode(std::move(name));
  }

  FormulaNode Number() {
    const std::size_t start = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) != 0 || text_[at_] == '.'))
      ++at_;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      std::size_t after = at_ + 1;
      if (after < text_.size() && (text_[after] == '+' || text_[after] == '-')) ++after;
      if (after < text_.size() && std::isdigit(static_cast<unsigned char>(text_[after])) != 0) {
        at_ = after;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
      }
    }
    double value = 0;
    const std::string_view digits = text_.substr(start, at_ - start);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
      Fail("the number " + std::string(digits));
    return NumberNode(value);
  }

  FormulaNode Call() {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    std::string name(text_.substr(start, at_ - start));
    if (!Take('(')) {
      Fail("the name " + name + " (not a call)");
      return {};
    }
    std::vector<FormulaNode> arguments;
    if (!Take(')')) {
      do {
        arguments.push_back(ReadSum(*this));
      } while (problem_.empty() && Take(','));
      if (problem_.empty() && !Take(')')) Fail("a missing ')' after " + name + "(");
    }
    return CallNode(std::move(name), std::move(arguments));
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int nesting_ = 0;
  std::string problem_;
};

FormulaNode Pi() { return BinaryNode(Kind::Multiply, NumberNode(4), CallNode("arctan", {NumberNode(1)})); }
FormulaNode Exam(const char* function, FormulaNode argument) {
  std::vector<FormulaNode> arguments;
  arguments.push_back(std::move(argument));
  return CallNode(function, std::move(arguments));
}

// The platform's functions of one argument that the exam has under a name.
struct Renamed {
  const char* Moodle;
  const char* Exam;
};
constexpr Renamed kSameFunctions[] = {
    {"abs", "abs"},     {"sqrt", "sqrt"},   {"sin", "sin"},   {"cos", "cos"},     {"tan", "tan"},
    {"exp", "exp"},     {"sinh", "sinh"},   {"cosh", "cosh"}, {"tanh", "tanh"},   {"asin", "arcsin"},
    {"acos", "arccos"}, {"atan", "arctan"}, {"log", "ln"},    {"round", "round"},
};

// The tree with the exam's functions; `problem` names the first that has none.
FormulaNode ExamNode(const FormulaNode& node, std::string& problem) {
  if (node.Type != Kind::Call) {
    FormulaNode copy = node;
    for (FormulaNode& argument : copy.Arguments) argument = ExamNode(argument, problem);
    return copy;
  }
  std::vector<FormulaNode> a;
  for (const FormulaNode& argument : node.Arguments) a.push_back(ExamNode(argument, problem));
  const std::string& f = node.Name;
  const std::size_t n = a.size();
  if (n == 1)
    for (const Renamed& same : kSameFunctions)
      if (f == same.Moodle) return Exam(same.Exam, std::move(a[0]));
  if (f == "pi" && n == 0) return Pi();
  if (f == "pow" && n == 2) {
    if (a[1].Type == Kind::Number && a[1].Value == 2) return Exam("sqr", std::move(a[0]));
    return BinaryNode(Kind::Power, std::move(a[0]), std::move(a[1]));
  }
  if (f == "log" && n == 2) return BinaryNode(Kind::Divide, Exam("ln", std::move(a[0])), Exam("ln", std::move(a[1])));
  if (f == "log10" && n == 1) return BinaryNode(Kind::Divide, Exam("ln", std::move(a[0])), Exam("ln", NumberNode(10)));
  if (f == "log1p" && n == 1) return Exam("ln", BinaryNode(Kind::Add, NumberNode(1), std::move(a[0])));
  if (f == "expm1" && n == 1) return BinaryNode(Kind::Subtract, Exam("exp", std::move(a[0])), NumberNode(1));
  if (f == "deg2rad" && n == 1)
    return BinaryNode(Kind::Divide, BinaryNode(Kind::Multiply, std::move(a[0]), Pi()), NumberNode(180));
  if (f == "rad2deg" && n == 1)
    return BinaryNode(Kind::Divide, BinaryNode(Kind::Multiply, std::move(a[0]), NumberNode(180)), Pi());
  if (f == "asinh" && n == 1) {
    FormulaNode x = a[0];
    return Exam("ln", BinaryNode(Kind::Add, std::move(x),
                                 Exam("sqrt", BinaryNode(Kind::Add, Exam("sqr", a[0]), NumberNode(1)))));
  }
  if (f == "acosh" && n == 1) {
    FormulaNode x = a[0];
    return Exam("ln", BinaryNode(Kind::Add, std::move(x),
                                 Exam("sqrt", BinaryNode(Kind::Subtract, Exam("sqr", a[0]), NumberNode(1)))));
  }
  if (f == "atanh" && n == 1) {
    FormulaNode x = a[0];
    return BinaryNode(Kind::Divide,
                      Exam("ln", BinaryNode(Kind::Divide, BinaryNode(Kind::Add, NumberNode(1), std::move(x)),
                                            BinaryNode(Kind::Subtract, NumberNode(1), std::move(a[0])))),
                      NumberNode(2));
  }
  if (f == "round" && n == 2 && a[1].Type == Kind::Number && a[1].Value == std::floor(a[1].Value) &&
      std::abs(a[1].Value) <= 9) {
    const double scale = std::pow(10.0, a[1].Value);
    return BinaryNode(Kind::Divide, Exam("round", BinaryNode(Kind::Multiply, std::move(a[0]), NumberNode(scale))),
                      NumberNode(scale));
  }
  if ((f == "min" || f == "max") && n >= 2) {
    FormulaNode folded = std::move(a[0]);
    for (std::size_t i = 1; i < n; ++i)
      folded = BinaryNode(f == "min" ? Kind::Min : Kind::Max, std::move(folded), std::move(a[i]));
    return folded;
  }
  if (problem.empty())
    problem = "the function " + f + "() with " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
  return {};
}

// The tree with the platform's functions; `problem` names the first that has none.
FormulaNode PlatformNode(const FormulaNode& node, std::string& problem) {
  std::vector<FormulaNode> a;
  for (const FormulaNode& argument : node.Arguments) a.push_back(PlatformNode(argument, problem));
  switch (node.Type) {
    case Kind::Power:
      return CallNode("pow", std::move(a));
    case Kind::Min:
      return CallNode("min", std::move(a));
    case Kind::Max:
      return CallNode("max", std::move(a));
    case Kind::Call:
      break;
    default: {
      FormulaNode copy = node;
      copy.Arguments = std::move(a);
      return copy;
    }
  }
  const std::string& f = node.Name;
  for (const Renamed& same : kSameFunctions)
    if (f == same.Exam) return CallNode(same.Moodle, std::move(a));
  if (f == "sqr") {
    a.push_back(NumberNode(2));
    return CallNode("pow", std::move(a));
  }
  // The exam's log divides by 2.303, not by ln 10.
  if (f == "log") return BinaryNode(Kind::Divide, CallNode("log", std::move(a)), NumberNode(2.303));
  if (f == "log2") {
    std::vector<FormulaNode> two;
    two.push_back(NumberNode(2));
    return BinaryNode(Kind::Divide, CallNode("log", std::move(a)), CallNode("log", std::move(two)));
  }
  if (problem.empty()) problem = "the function " + f + "()";
  return {};
}

}  // namespace

FormulaResult ReadMoodleFormula(std::string_view text) { return MoodleParser(text).Parse(); }

FormulaResult ToExamTree(const FormulaNode& moodle) {
  std::string problem;
  FormulaNode tree = ExamNode(moodle, problem);
  return Outcome(std::move(tree), problem);
}

FormulaResult ToMoodleTree(const FormulaNode& exam) {
  std::string problem;
  FormulaNode tree = PlatformNode(exam, problem);
  return Outcome(std::move(tree), problem);
}
