#include "admin/QuestionExport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "admin/ExamFormula.h"
#include "admin/MarkupText.h"
#include "admin/MoodleFormula.h"
#include "answer/AnswerFlow.h"
#include "exam/Dialogs.h"
#include "expr/Evaluator.h"
#include "questions/LinePrefix.h"
#include "questions/QuestionStore.h"
#include "questions/Variables.h"
#include "shell/ConsoleDialogs.h"
#include "textutil/Cp437.h"
#include "textutil/NumberText.h"
#include "textutil/Random.h"
#include "textutil/TextHelpers.h"

namespace {

// The range messages of a draw have no one to read them here.
class QuietDialogs final : public ConsoleDialogs {
 public:
  Reply MessageBox(MessageKind, const std::string&) override { return Reply::OK; }
};

// A variable line and how the platform can draw it.
struct ExportedVariable {
  std::string Name;      // as the exam writes it
  std::string Wildcard;  // as the platform may
  int Decimals = 2;
  std::string Distribution = "uniform";
  double Min = 0;
  double Max = 0;
  bool Ranged = false;  // a+RANDOM*b or a*b^RANDOM: the range is kept
  std::vector<std::string> Items;
};

constexpr double kAffineSlack = 1e-9;

// The expression with each RANDOM as the exam writes a draw.
double AtRandom(const std::string& expression, double r) {
  std::string text = UpperCaseText(expression);
  const std::string draw = RealToFixedText(r, 8, 6);
  for (std::size_t at = text.find("RANDOM"); at != std::string::npos; at = text.find("RANDOM", at))
    text.replace(at, 6, draw);
  const Evaluation value = Evaluate(text);
  return value.ErrorPosition == 0 ? value.Value : std::nan("");
}

bool Affine(const double (&at)[5], const double (&r)[5]) {
  const double slope = (at[4] - at[0]) / (r[4] - r[0]);
  for (int i = 1; i < 4; ++i)
    if (!(std::abs(at[0] + slope * (r[i] - r[0]) - at[i]) <= kAffineSlack * (1 + std::abs(at[i])))) return false;
  return std::isfinite(slope);
}

// A uniform or log-uniform range when the expression is one RANDOM drawn
// linearly (a+RANDOM*b) or exponentially (a*b^RANDOM).
void Classify(const std::string& expression, ExportedVariable& variable) {
  const std::string upper = UpperCaseText(expression);
  const std::size_t first = upper.find("RANDOM");
  if (first == std::string::npos || upper.find("RANDOM", first + 1) != std::string::npos) return;
  const double r[5] = {0, 0.25, 0.5, 0.75, 0.999999};
  double at[5];
  double logs[5];
  bool positive = true;
  for (int i = 0; i < 5; ++i) {
    at[i] = AtRandom(expression, r[i]);
    positive = positive && at[i] > 0;
    logs[i] = positive ? std::log(at[i]) : 0;
  }
  const double low = std::min(at[0], AtRandom(expression, 1));
  const double high = std::max(at[0], AtRandom(expression, 1));
  if (Affine(at, r)) {
    variable.Distribution = "uniform";
  } else if (positive && Affine(logs, r)) {
    variable.Distribution = "loguniform";
  } else {
    return;
  }
  variable.Min = TidyNumber(low);
  variable.Max = TidyNumber(high);
  variable.Ranged = true;
}

// A variable's name as a wildcard: letters, digits and '_', a letter first.
std::string WildcardName(const std::string& name) {
  std::string wildcard;
  for (const char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') wildcard += c;
  if (wildcard.empty() || std::isalpha(static_cast<unsigned char>(wildcard[0])) == 0) wildcard = "v" + wildcard;
  return wildcard;
}

class Exporter {
 public:
  Exporter(const std::vector<std::string>& lines, RandomSource& random, ExportedQuestion& result)
      : lines_(lines), random_(random), result_(result) {}

  void Run(const std::string& name) {
    ReadLines();
    if (!result_.Skipped.empty()) return;
    if (answers_.empty()) {
      result_.Skipped = "it has no A: line the platform can take";
      return;
    }
    DrawItems();
    Write(name);
    result_.Exported = true;
  }

 private:
  // The line with every defined variable's name, outside earlier marks, as a mark.
  std::string Marked(const std::string& line) const {
    std::string text = line;
    for (std::size_t v = 0; v < variables_.size(); ++v) {
      const std::string& name = variables_[v].Name;
      std::string out;
      std::size_t i = 0;
      while (i < text.size()) {
        if (text[i] == kVariableStart) {
          const std::size_t end = text.find(kVariableEnd, i);
          out += text.substr(i, end - i + 1);
          i = end + 1;
        } else if (text.compare(i, name.size(), name) == 0) {
          out += VariableMark(v);
          i += name.size();
        } else {
          out += text[i++];
        }
      }
      text = out;
    }
    return text;
  }

  // The marked text as the platform's text: marks as {wildcard}.
  std::string Platform(const std::string& marked, bool html) const {
    std::string out;
    std::string plain;
    const auto flush = [&] {
      const std::string utf8 = Cp437ToUtf8(plain);
      out += html ? MarkupEscaped(utf8) : utf8;
      plain.clear();
    };
    for (std::size_t i = 0; i < marked.size(); ++i) {
      if (marked[i] != kVariableStart) {
        plain += marked[i];
        continue;
      }
      flush();
      const std::size_t end = marked.find(kVariableEnd, i);
      out += "{" + variables_[std::stoul(marked.substr(i + 1, end - i - 1))].Wildcard + "}";
      i = end;
    }
    flush();
    return out;
  }

  // `marked` as the exam evaluates it: substituted, without blanks.
  std::optional<std::string> Formula(const std::string& expression, const std::string& marked,
                                     const std::string& what) {
    const FormulaResult read = ReadExamExpression(marked);
    if (!read.Ok) {
      result_.Lost.push_back(what + " \"" + Cp437ToUtf8(expression) + "\": cannot be read (" + read.Problem + ")");
      return std::nullopt;
    }
    const FormulaResult platform = ToMoodleTree(read.Tree);
    if (!platform.Ok) {
      result_.Lost.push_back(what + " \"" + Cp437ToUtf8(expression) + "\": " + platform.Problem +
                             " has no equivalent on the platform");
      return std::nullopt;
    }
    return WriteFormula(platform.Tree,
                        [&](const std::string& number) { return "{" + variables_[std::stoul(number)].Wildcard + "}"; });
  }

  void ReadLines() {
    int decimals = 2;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
      if (HasPrefix(line, "P:")) {
        decimals = line.size() > 2 && IsDigit(line[2]) ? line[2] - '0' : 2;
      } else if (HasPrefix(line, "I:") || HasPrefix(line, "R:")) {
        AddVariable(line, HasPrefix(line, "I:") ? 0 : decimals);
      } else if (HasPrefix(line, "Q:")) {
        question_.push_back(Platform(Marked(rest), true));
      } else if (HasPrefix(line, "T:")) {
        const RealParse tolerance = TextToReal(Marked(rest));
        tolerance_ = tolerance.Ok ? tolerance.Value : kDefaultTolerance;
      } else if (HasPrefix(line, "A:")) {
        if (std::optional<std::string> formula = Formula(rest, RemoveBlanks(Marked(rest)), "the answer"))
          answers_.push_back(std::move(*formula));
      } else if (HasPrefix(line, "V:")) {
        result_.Skipped = "a V: letter answer (the letter " + rest.substr(0, 1) + ") has no equivalent on the platform";
        return;
      } else if (HasPrefix(line, "H:")) {
        help_.push_back(Platform(Marked(rest), true));
      } else if (HasPrefix(line, "E1")) {
        AddTypicalError(i);
      } else if (!HasPrefix(line, "E2") && UpperCaseText(line) != "END OF QUESTION" && !line.empty()) {
        ++comments_;
      }
    }
  }

  void AddVariable(const std::string& line, int decimals) {
    const std::string rest = line.substr(2);
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos || colon == 0) return;
    ExportedVariable variable;
    variable.Name = rest.substr(0, colon);
    for (const ExportedVariable& earlier : variables_)
      if (earlier.Name == variable.Name) {
        result_.Lost.push_back("the second definition of " + Cp437ToUtf8(variable.Name) + " (the first counts)");
        return;
      }
    variable.Wildcard = WildcardName(variable.Name);
    variable.Decimals = decimals;
    const std::string expression = rest.substr(colon + 1);
    Classify(expression, variable);
    definitions_.push_back(line);
    const std::string shown = Cp437ToUtf8(variable.Name);
    if (!variable.Ranged) {
      result_.Approximated.push_back(shown + ": \"" + Cp437ToUtf8(expression) + "\" is not of the form a+RANDOM*b: " +
                                     std::to_string(kDatasetItems) + " values drawn with the exam's random stream");
    } else {
      result_.Kept.push_back(shown + ": " + variable.Distribution + " " + PlainDecimal(variable.Min) + ".." +
                             PlainDecimal(variable.Max) + ", decimals " + std::to_string(decimals));
    }
    if (variable.Wildcard != variable.Name) result_.Kept.push_back(shown + " named {" + variable.Wildcard + "}");
    variables_.push_back(std::move(variable));
  }

  void AddTypicalError(std::size_t at) {
    const std::string expression = lines_[at].substr(std::min<std::size_t>(3, lines_[at].size()));
    const std::optional<std::string> formula =
        Formula(expression, UpperCaseText(RemoveBlanks(Marked(expression))), "the typical error");
    if (!formula) return;
    std::string feedback;
    const HintBlockSpan span = FindHintBlock(lines_, at);
    for (std::size_t i = at + 1; i < span.End; ++i)
      if (HasPrefix(lines_[i], "E2"))
        feedback +=
            (feedback.empty() ? "" : "<br>") + Platform(Marked(lines_[i].size() > 4 ? lines_[i].substr(4) : ""), true);
    errors_.emplace_back(*formula, feedback);
  }

  // Each variable's values as question loads draw them, item by item.
  void DrawItems() {
    QuietDialogs dialogs;
    for (std::size_t v = 0; v < variables_.size(); ++v) {
      ExportedVariable& variable = variables_[v];
      variable.Items.clear();
      std::string picture = "#########.";
      picture.append(static_cast<std::size_t>(variable.Decimals), '#');
      double low = 0;
      double high = 0;
      for (int item = 0; item < kDatasetItems; ++item) {
        VariableTable table;
        DefineVariable(table, definitions_[v], picture, dialogs, random_);
        const std::string value = table.Entries().empty() ? std::string("0") : table.Entries().back().Value;
        const double number = TextToReal(value).Value;
        low = item == 0 ? number : std::min(low, number);
        high = item == 0 ? number : std::max(high, number);
        variable.Items.push_back(value);
      }
      if (!variable.Ranged) {
        variable.Min = low;
        variable.Max = high;
      }
    }
  }

  void Write(const std::string& name) {
    std::string& x = result_.Xml;
    const bool calculated = !variables_.empty();
    x += std::string("  <question type=\"") + (calculated ? "calculated" : "numerical") + "\">\n";
    x += "    <name><text>" + MarkupEscaped(name) + "</text></name>\n";
    x += "    <questiontext format=\"html\"><text>" + MarkupEscaped(Joined(question_)) + "</text></questiontext>\n";
    x += "    <generalfeedback format=\"html\"><text></text></generalfeedback>\n";
    x += "    <defaultgrade>1</defaultgrade>\n    <penalty>0</penalty>\n    <hidden>0</hidden>\n";
    if (calculated) x += "    <synchronize>0</synchronize>\n    <single>0</single>\n";
    const std::string tolerance = PlainDecimal(tolerance_);
    for (const std::string& answer : answers_) WriteAnswer(100, answer, tolerance, "");
    for (const auto& [formula, feedback] : errors_) WriteAnswer(0, formula, tolerance, feedback);
    if (calculated) {
      x += "    <unitgradingtype>0</unitgradingtype>\n    <unitpenalty>0</unitpenalty>\n";
      x += "    <showunits>3</showunits>\n    <unitsleft>0</unitsleft>\n";
      WriteDatasets();
    }
    if (!help_.empty()) {
      x += "    <hint format=\"html\"><text>" + MarkupEscaped(Joined(help_)) + "</text></hint>\n";
      result_.Kept.push_back(std::to_string(help_.size()) + " H: lines: one hint, shown after a wrong try");
    }
    x += "  </question>\n";
    result_.Kept.push_back(std::to_string(answers_.size()) +
                           " A: line(s): answers at 100% within the nominal "
                           "tolerance " +
                           tolerance);
    if (!errors_.empty())
      result_.Kept.push_back(std::to_string(errors_.size()) +
                             " E1: line(s): answers at 0% with their hints as feedback");
    if (comments_ > 0) result_.Lost.push_back(std::to_string(comments_) + " comment line(s)");
  }

  // HTML lines, one after another.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string html;
    for (std::size_t i = 0; i < lines.size(); ++i) html += (i == 0 ? "" : "<br>\n") + lines[i];
    return html;
  }

  // Evaluated where the question has no variables: a numerical answer is a number.
  // The platform's formula is read back, so the value is the platform's: its
  // pow(3,2) is 9 where the exam's 3^2 is exp(2 ln 3).
  std::string AnswerText(const std::string& formula) const {
    if (!variables_.empty()) return formula;
    const FormulaResult moodle = ReadMoodleFormula(formula);
    const FormulaResult exam = moodle.Ok ? ToExamTree(moodle.Tree) : FormulaResult{};
    return PlainDecimal(ConstantEvaluation(exam.Tree).Value);
  }

  void WriteAnswer(int fraction, const std::string& formula, const std::string& tolerance,
                   const std::string& feedback) {
    std::string& x = result_.Xml;
    x += "    <answer fraction=\"" + std::to_string(fraction) + "\">\n";
    x += "      <text>" + MarkupEscaped(AnswerText(formula)) + "</text>\n";
    x += "      <tolerance>" + tolerance + "</tolerance>\n";
    if (!variables_.empty()) {
      const std::size_t point = tolerance.find('.');
      const std::size_t decimals = point == std::string::npos ? 0 : tolerance.size() - point - 1;
      x += "      <tolerancetype>2</tolerancetype>\n      <correctanswerformat>1</correctanswerformat>\n";
      x += "      <correctanswerlength>" + std::to_string(std::min<std::size_t>(decimals, 9)) +
           "</correctanswerlength>\n";
    }
    x += "      <feedback format=\"html\"><text>" + MarkupEscaped(feedback) + "</text></feedback>\n";
    x += "    </answer>\n";
  }

  void WriteDatasets() {
    std::string& x = result_.Xml;
    x += "    <dataset_definitions>\n";
    for (const ExportedVariable& v : variables_) {
      x += "      <dataset_definition>\n";
      x += "        <status><text>private</text></status>\n";
      x += "        <name><text>" + MarkupEscaped(v.Wildcard) + "</text></name>\n";
      x += "        <type>calculated</type>\n";
      x += "        <distribution><text>" + v.Distribution + "</text></distribution>\n";
      x += "        <minimum><text>" + PlainDecimal(v.Min) + "</text></minimum>\n";
      x += "        <maximum><text>" + PlainDecimal(v.Max) + "</text></maximum>\n";
      x += "        <decimals><text>" + std::to_string(v.Decimals) + "</text></decimals>\n";
      x += "        <itemcount>" + std::to_string(v.Items.size()) + "</itemcount>\n";
      x += "        <dataset_items>\n";
      for (std::size_t i = 0; i < v.Items.size(); ++i)
        x += "          <dataset_item><number>" + std::to_string(i + 1) + "</number><value>" +
             MarkupEscaped(v.Items[i]) + "</value></dataset_item>\n";
      x += "        </dataset_items>\n";
      x += "        <number_of_items>" + std::to_string(v.Items.size()) + "</number_of_items>\n";
      x += "      </dataset_definition>\n";
    }
    x += "    </dataset_definitions>\n";
  }

  const std::vector<std::string>& lines_;
  RandomSource& random_;
  ExportedQuestion& result_;
  std::vector<ExportedVariable> variables_;
  std::vector<std::string> definitions_;
  std::vector<std::string> question_;
  std::vector<std::string> help_;
  std::vector<std::string> answers_;
  std::vector<std::pair<std::string, std::string>> errors_;
  double tolerance_ = kDefaultTolerance;
  int comments_ = 0;
};

}  // namespace

ExportedQuestion ExportQuestion(const std::vector<std::string>& lines, const std::string& name, RandomSource& random) {
  ExportedQuestion result;
  Exporter(lines, random, result).Run(name);
  return result;
}
