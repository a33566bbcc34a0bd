#include "admin/QuestionImport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "admin/ExamFormula.h"
#include "admin/HtmlText.h"
#include "admin/MoodleFormula.h"
#include "admin/MoodleXmlReader.h"
#include "expr/Evaluator.h"
#include "questions/QuestionStore.h"
#include "textutil/AuthorText.h"
#include "textutil/Random.h"
#include "textutil/TextHelpers.h"

namespace {

using Kind = FormulaNode::Kind;

constexpr int kMostDecimals = 9;             // the most a P: line gives
constexpr int kToleranceDraws = 1000;        // draws that look for the smallest answer
constexpr std::uint32_t kToleranceSeed = 1;  // so that an import repeats exactly
constexpr double kLargestInteger = 32767;    // an I: value beyond 16 bits wraps
// The loader's last line shows a warning.
constexpr auto kMostQuestionLines = static_cast<std::size_t>(kMaxStoredLines - 1);

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::optional<double> Number(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return std::nullopt;
  const char* begin = trimmed.data() + (trimmed.front() == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(begin, trimmed.data() + trimmed.size(), value);
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A number for a listing: up to 6 significant digits.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// "1 decimal", "2 decimals".
std::string Count(std::size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

double RoundHalfAway(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Characters that code page 437 lacks but that have a plain form authors
// would type.
struct PlainForm {
  std::string_view Utf8;
  std::string_view Text;
};
constexpr PlainForm kPlainForms[] = {
    {"\u00D7", "x"},  {"\u2212", "-"},  {"\u2013", "-"},  {"\u2014", "-"},      {"\u2018", "'"},
    {"\u2019", "'"},  {"\u201C", "\""}, {"\u201D", "\""}, {"\u2026", "..."},    {"\u00B3", "^3"},
    {"\u00B9", "^1"}, {"\u2009", " "},  {"\u202F", " "},  {"\u22C5", "\u00B7"}, {"\u2260", "<>"},
};

std::string Transliterated(std::string text) {
  for (const PlainForm& form : kPlainForms)
    for (std::size_t at = text.find(form.Utf8); at != std::string::npos;
         at = text.find(form.Utf8, at + form.Text.size()))
      text.replace(at, form.Utf8.size(), form.Text);
  return text;
}

// As a loaded answer line is evaluated: without blanks.
Evaluation EvaluateFormula(const std::string& text) { return Evaluate(RemoveBlanks(text)); }

// One wildcard and how it is drawn.
struct Wildcard {
  std::string Name;  // as the platform writes it, between { and }
  double Min = 0;
  double Max = 0;
  int Decimals = 0;
  bool Log = false;
  bool Integer() const { return Decimals == 0 && std::abs(Min) <= kLargestInteger && std::abs(Max) <= kLargestInteger; }
  bool CanBeNegative() const { return Min < 0; }
  double Draw(double random) const {
    const double value = Log ? Min * std::pow(Max / Min, random) : Min + random * (Max - Min);
    return RoundHalfAway(value, Decimals);
  }
};

struct Answer {
  double Fraction = 0;
  std::string Formula;
  double Tolerance = 0;
  int ToleranceType = 2;  // 1 relative, 2 nominal, 3 geometric
  std::string Feedback;   // UTF-8 paragraphs joined by '\n'
  FormulaNode Tree;       // with the exam's functions
};

class Importer {
 public:
  Importer(const XmlTree& tree, ImportedQuestion& question) : tree_(tree), question_(question) {}

  void Run(const std::string& source) {
    const XmlElement& root = tree_.Root();
    numerical_ = question_.Type == "numerical";
    if (!ReadDatasets(root)) return;
    if (!ReadAnswers(root)) return;
    const std::optional<double> tolerance = ChooseTolerance();
    if (!tolerance) return;
    NoteLosses(root);
    BuildLines(root, source, *tolerance);
    if (!question_.Skipped.empty()) return;
    NameVariables();
    question_.Importable = true;
  }

 private:
  void Keep(std::string text) { question_.Listing.Kept.push_back(std::move(text)); }
  void Approximate(std::string text) { question_.Listing.Approximated.push_back(std::move(text)); }
  void Lose(std::string text) { question_.Listing.Lost.push_back(std::move(text)); }
  void Skip(std::string why) {
    if (question_.Skipped.empty()) question_.Skipped = std::move(why);
  }

  const Wildcard* Find(const std::string& name) const {
    for (const Wildcard& w : wildcards_)
      if (w.Name == name) return &w;
    return nullptr;
  }

  bool ReadDatasets(const XmlElement& root) {
    const XmlElement* definitions = tree_.Child(root, "dataset_definitions");
    if (definitions == nullptr) return true;
    const std::string synchronize = Trim(tree_.TextAt(root, "synchronize"));
    if (!synchronize.empty() && synchronize != "0")
      Approximate("synchronised datasets: each variable is drawn on its own");
    for (const XmlElement* d : tree_.Children(*definitions, "dataset_definition")) {
      Wildcard w;
      w.Name = Trim(tree_.TextAt(*d, "name/text"));
      const std::string label = "{" + w.Name + "}";
      std::vector<double> items;
      if (const XmlElement* list = tree_.Child(*d, "dataset_items"))
        for (const XmlElement* item : tree_.Children(*list, "dataset_item"))
          if (const std::optional<double> value = Number(tree_.TextAt(*item, "value"))) items.push_back(*value);
      std::optional<double> low = Number(tree_.TextAt(*d, "minimum/text"));
      std::optional<double> high = Number(tree_.TextAt(*d, "maximum/text"));
      const bool ranged = low && high;
      if ((!low || !high) && !items.empty()) {
        low = *std::min_element(items.begin(), items.end());
        high = *std::max_element(items.begin(), items.end());
        Approximate(label + ": a fixed list of " + std::to_string(items.size()) + " values, drawn uniformly from " +
                    Shown(*low) + " to " + Shown(*high) + " instead");
      }
      if (!low || !high) {
        Skip("the wildcard " + label + " has neither a range nor values");
        return false;
      }
      w.Min = std::min(*low, *high);
      w.Max = std::max(*low, *high);
      const std::optional<double> decimals = Number(tree_.TextAt(*d, "decimals/text"));
      w.Decimals = decimals ? static_cast<int>(std::clamp(*decimals, 0.0, 10.0)) : 2;
      if (w.Decimals > kMostDecimals) {
        Approximate(label + ": " + std::to_string(w.Decimals) + " decimals, shown with " +
                    std::to_string(kMostDecimals) + " (the most the exam shows)");
        w.Decimals = kMostDecimals;
      }
      const std::string distribution = Trim(tree_.TextAt(*d, "distribution/text"));
      const std::string status = Trim(tree_.TextAt(*d, "status/text"));
      if (distribution == "loguniform") {
        w.Log = w.Min > 0;
        if (!w.Log)
          Approximate(label + ": log-uniform from " + Shown(w.Min) + ", drawn uniformly instead (the range reaches 0)");
      }
      if (status == "shared") Approximate(label + ": a dataset shared in its category, drawn for this question alone");
      const bool outside = std::any_of(items.begin(), items.end(), [&](double v) { return v < w.Min || v > w.Max; });
      if (outside) {
        Approximate(label + ": its value list goes outside " + Shown(w.Min) + ".." + Shown(w.Max) +
                    "; drawn from the range instead");
      } else if (ranged && !items.empty()) {
        Approximate(label + ": its " + std::to_string(items.size()) + " stored values are not kept; drawn from " +
                    Shown(w.Min) + ".." + Shown(w.Max) + " instead");
      }
      if (w.Decimals == 0 && !w.Integer())
        Approximate(label + ": whole numbers beyond 32767, shown as reals without decimals");
      wildcards_.push_back(std::move(w));
    }
    return true;
  }

  // The formula with the exam's functions, or the question skipped.
  std::optional<FormulaNode> Translate(const std::string& formula, bool accepted) {
    const FormulaResult read = ReadMoodleFormula(formula);
    if (!read.Ok) {
      if (accepted) Skip("the answer formula \"" + formula + "\" cannot be read: " + read.Problem);
      return std::nullopt;
    }
    for (const std::string& name : VariablesOf(read.Tree))
      if (Find(name) == nullptr) {
        if (accepted) Skip("the answer formula uses {" + name + "}, which has no dataset");
        return std::nullopt;
      }
    const FormulaResult exam = ToExamTree(read.Tree);
    if (!exam.Ok) {
      if (accepted) Skip("the answer formula \"" + formula + "\" uses " + exam.Problem + ", which the exam lacks");
      return std::nullopt;
    }
    return exam.Tree;
  }

  bool ReadAnswers(const XmlElement& root) {
    for (const XmlElement* a : tree_.Children(root, "answer")) {
      Answer answer;
      answer.Fraction = Number(XmlTree::Attribute(*a, "fraction")).value_or(0);
      answer.Formula = Trim(tree_.TextAt(*a, "text"));
      if (answer.Formula.empty()) answer.Formula = Trim(a->Text);
      answer.Tolerance = std::abs(Number(tree_.TextAt(*a, "tolerance")).value_or(0));
      answer.ToleranceType = numerical_ ? 2 : static_cast<int>(Number(tree_.TextAt(*a, "tolerancetype")).value_or(1));
      answer.Feedback = FeedbackText(a);
      const bool accepted = answer.Fraction >= 100;
      if (answer.Formula == "*") {
        if (!answer.Feedback.empty())
          Lose("the feedback for any other answer (*): the exam says \"Can not interpret your error.\"");
        continue;
      }
      const std::optional<FormulaNode> tree = Translate(answer.Formula, accepted);
      if (!question_.Skipped.empty()) return false;
      if (!tree) {
        Lose("the " + Shown(answer.Fraction) + "% answer \"" + answer.Formula +
             "\": its formula has no exam equivalent");
        continue;
      }
      answer.Tree = *tree;
      if (accepted) {
        accepted_.push_back(std::move(answer));
      } else if (!answer.Feedback.empty()) {
        if (answer.Fraction > 0)
          Lose("partial credit (" + Shown(answer.Fraction) + "%) of \"" + answer.Formula +
               "\": a typical error with its hint here");
        wrong_.push_back(std::move(answer));
      } else if (answer.Fraction > 0) {
        Lose("the " + Shown(answer.Fraction) + "% answer \"" + answer.Formula + "\" (partial credit, no feedback)");
      }
    }
    if (accepted_.empty()) {
      Skip("no answer at 100%");
      return false;
    }
    return true;
  }

  std::string FeedbackText(const XmlElement* answer) {
    const XmlElement* feedback = tree_.Child(*answer, "feedback");
    if (feedback == nullptr) return {};
    std::string joined;
    for (const std::string& p : Paragraphs(*feedback)) joined += (joined.empty() ? "" : "\n") + p;
    return joined;
  }

  // A text element (<questiontext>, <feedback>...) as paragraphs, by its format.
  std::vector<std::string> Paragraphs(const XmlElement& element) {
    const std::string format = XmlTree::Attribute(element, "format");
    const std::string text = tree_.TextAt(element, "text");
    PlainText plain = format == "plain_text" || format == "markdown" ? PlainLines(text) : HtmlToPlainText(text);
    if (format == "markdown") markdown_ = true;
    for (const std::string& image : plain.Images) images_.push_back(image);
    for (const std::string& entity : plain.UnknownEntities) unknownEntities_.push_back(entity);
    tex_ = tex_ || plain.Tex;
    if (const std::vector<const XmlElement*> files = tree_.Children(element, "file"); !files.empty())
      for (const XmlElement* file : files) embedded_.push_back(XmlTree::Attribute(*file, "name"));
    return plain.Paragraphs;
  }

  // The values an answer takes over the variables' ranges: corners and draws.
  std::vector<double> AnswerValues(const FormulaNode& tree) const {
    std::vector<const Wildcard*> used;
    for (const std::string& name : VariablesOf(tree)) used.push_back(Find(name));
    std::vector<double> values;
    Random random(kToleranceSeed);
    const std::size_t corners = used.size() <= 10 ? std::size_t{1} << used.size() : 0;
    for (std::size_t draw = 0; draw < corners + kToleranceDraws; ++draw) {
      std::map<std::string, double> at;
      for (std::size_t v = 0; v < used.size(); ++v)
        at[used[v]->Name] =
            draw < corners ? used[v]->Draw(((draw >> v) & 1U) != 0 ? 1.0 : 0.0) : used[v]->Draw(random.RandomReal());
      const std::string text =
          WriteFormula(tree, [&](const std::string& name) { return "(" + PlainDecimal(at[name]) + ")"; });
      const Evaluation value = EvaluateFormula(text);
      if (value.ErrorPosition == 0 && std::isfinite(value.Value)) values.push_back(value.Value);
    }
    return values;
  }

  std::optional<double> ChooseTolerance() {
    double tolerance = std::numeric_limits<double>::infinity();
    for (const Answer& a : accepted_) {
      double absolute = a.Tolerance;
      if (a.ToleranceType == 1 || a.ToleranceType == 3) {
        const std::vector<double> values = AnswerValues(a.Tree);
        if (values.empty()) {
          Skip("the answer formula \"" + a.Formula + "\" does not evaluate over the variables' ranges");
          return std::nullopt;
        }
        double smallest = std::abs(values[0]);
        double largest = smallest;
        for (const double v : values) {
          smallest = std::min(smallest, std::abs(v));
          largest = std::max(largest, std::abs(v));
        }
        const double share = a.ToleranceType == 1 ? a.Tolerance : a.Tolerance / (1 + a.Tolerance);
        absolute = FloorTwoDigits(share * smallest);
        Approximate(std::string(a.ToleranceType == 1 ? "relative" : "geometric") + " tolerance " + Shown(a.Tolerance) +
                    " of \"" + a.Formula + "\": T:" + PlainDecimal(absolute) + ", " + Shown(share) +
                    " of the smallest |answer| " + Shown(smallest) + " over the ranges; at the largest, " +
                    Shown(largest) + ", the platform allows " + Shown(share * largest));
      } else {
        Keep("nominal tolerance " + Shown(a.Tolerance) + " of \"" + a.Formula + "\": T:" + PlainDecimal(a.Tolerance));
      }
      tolerance = std::min(tolerance, absolute);
    }
    if (accepted_.size() > 1 && std::any_of(accepted_.begin(), accepted_.end(), [&](const Answer& a) {
          return a.ToleranceType == 2 && a.Tolerance != tolerance;
        }))
      Approximate("the answers' tolerances differ: the smallest, " + PlainDecimal(tolerance) + ", holds for all");
    const std::string text = PlainDecimal(tolerance);
    const std::size_t point = text.find('.');
    const double shown = std::floor(tolerance * 1e9) / 1e9;
    if (point != std::string::npos && text.size() - point - 1 > kMostDecimals) {
      Approximate("tolerance " + Shown(tolerance) + " cut to 9 decimals: " + PlainDecimal(shown));
      tolerance = shown;
    }
    return tolerance;
  }

  // Rounded down to two significant digits, so that it stays on the safe side.
  static double FloorTwoDigits(double value) {
    if (value <= 0) return 0;
    const double scale = std::pow(10.0, std::floor(std::log10(value)) - 1);
    return TidyNumber(std::floor(value / scale * (1 + 1e-12)) * scale);
  }

  void NoteLosses(const XmlElement& root) {
    const XmlElement* units = tree_.Child(root, "units");
    if (units != nullptr && !tree_.Children(*units, "unit").empty()) {
      std::string names;
      for (const XmlElement* unit : tree_.Children(*units, "unit"))
        names += (names.empty() ? "" : ", ") + Trim(tree_.TextAt(*unit, "unit_name"));
      Lose("units (" + names + ") and their grading: the student types the number alone");
    }
    if (const std::optional<double> penalty = Number(tree_.TextAt(root, "unitpenalty"));
        penalty && *penalty > 0 && units != nullptr)
      Lose("the unit penalty " + Shown(*penalty));
    if (const std::optional<double> penalty = Number(tree_.TextAt(root, "penalty")); penalty && *penalty > 0)
      Lose("the penalty " + Shown(*penalty) + " for each further try");
    if (const std::optional<double> grade = Number(tree_.TextAt(root, "defaultgrade")); grade && *grade != 1)
      Lose("the mark " + Shown(*grade) + ": a solved question counts once");
    const std::string length = Trim(tree_.TextAt(root, "answer/correctanswerlength"));
    if (!numerical_ && !length.empty()) {
      const bool significant = Trim(tree_.TextAt(root, "answer/correctanswerformat")) == "2";
      Lose("the correct answer's display (" + length + (significant ? " significant figures" : " decimals") +
           ", display only): the exam shows no answer");
    }
  }

  // Marks for the wildcards in a paragraph: {x} of a wildcard and {=...}.
  std::string MarkText(const std::string& text) {
    std::string marked;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] != '{') {
        marked += text[i++];
        continue;
      }
      if (text.compare(i, 2, "{=") == 0) {
        int depth = 0;
        std::size_t end = i;
        for (; end < text.size(); ++end) {
          if (text[end] == '{') ++depth;
          if (text[end] == '}' && --depth == 0) break;
        }
        if (end < text.size()) {
          marked += InlineFormula(text.substr(i + 2, end - i - 2));
          i = end + 1;
          continue;
        }
      }
      const std::size_t close = text.find('}', i);
      const Wildcard* w = close == std::string::npos ? nullptr : Find(text.substr(i + 1, close - i - 1));
      if (w == nullptr) {
        marked += text[i++];
        continue;
      }
      marked += VariableMark(static_cast<std::size_t>(w - wildcards_.data()));
      i = close + 1;
    }
    return marked;
  }

  // A formula's text in an exam line, its variables as marks.
  std::string ExamText(const FormulaNode& tree) const {
    return WriteFormula(tree, [&](const std::string& name) {
      const Wildcard* w = Find(name);
      const std::string mark = VariableMark(static_cast<std::size_t>(w - wildcards_.data()));
      return w->CanBeNegative() ? "(" + mark + ")" : mark;
    });
  }

  std::string InlineFormula(const std::string& formula) {
    const std::string written = "{=" + formula + "}";
    const FormulaResult read = ReadMoodleFormula(formula);
    const bool known = read.Ok && std::all_of(VariablesOf(read.Tree).begin(), VariablesOf(read.Tree).end(),
                                              [&](const std::string& n) { return Find(n) != nullptr; });
    const FormulaResult exam = known ? ToExamTree(read.Tree) : FormulaResult{};
    if (!exam.Ok) {
      Lose("the inline formula " + written + ": kept as written, it cannot be computed");
      return written;
    }
    if (VariablesOf(exam.Tree).empty()) {
      const Evaluation value = ConstantEvaluation(exam.Tree);
      Keep("the inline formula " + written + " computed: " + Shown(value.Value));
      return Shown(value.Value);
    }
    // A variable line cannot use another variable: each is drawn on its own.
    Approximate(
        "the inline formula " + written +
        ": shown as its expression with the values filled in, since a variable cannot be computed from another");
    return "(" + ExamText(exam.Tree) + ")";
  }

  // Code page 437, as the question loader maps a UTF-8 line; a blank between
  // a mark and a letter that touches it, so that the name stays a word.
  std::string Cp437Text(const std::string& utf8) {
    std::string spaced;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const char c = static_cast<unsigned char>(utf8[i]) < 32 && utf8[i] != kVariableStart && utf8[i] != kVariableEnd
                         ? ' '
                         : utf8[i];
      const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
      if (letter && i > 0 && utf8[i - 1] == kVariableEnd) spaced += ' ';
      spaced += c;
      if (letter && i + 1 < utf8.size() && utf8[i + 1] == kVariableStart) spaced += ' ';
    }
    const std::string plain = Transliterated(spaced);
    for (const char32_t missing : CharactersWithoutCp437(plain)) unmapped_.push_back(missing);
    // Mapped between the marks: a character whose code page 437 code is a
    // control code (the smiling faces are 1 and 2) is no character of a text.
    std::string mapped;
    std::size_t start = 0;
    while (start <= plain.size()) {
      const std::size_t mark =
          std::min(plain.find_first_of(std::string{kVariableStart, kVariableEnd}, start), plain.size());
      for (const char c : AuthorLineToCp437(std::string_view(plain).substr(start, mark - start), AuthorEncoding::Utf8))
        mapped += static_cast<unsigned char>(c) < 32 ? kUnmappedCharacter : c;
      if (mark < plain.size()) mapped += plain[mark];
      start = mark + 1;
    }
    return mapped;
  }

  // Width a mark takes on the screen: its widest value.
  std::size_t MarkWidth(std::size_t number) const {
    const Wildcard& w = wildcards_[number];
    const double widest = std::min(std::max(std::abs(w.Min), std::abs(w.Max)), 1e15);
    return std::to_string(static_cast<long long>(widest)).size() +
           (w.Decimals > 0 ? 1 + static_cast<std::size_t>(w.Decimals) : 0) + (w.CanBeNegative() ? 1 : 0);
  }

  // Greedy wrap of a marked paragraph into lines of `width` screen columns.
  std::vector<std::string> Wrap(const std::string& text, std::size_t width) const {
    std::vector<std::string> lines;
    std::string line;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t start = i;
      std::size_t columns = 0;
      while (i < text.size() && text[i] != ' ') {
        if (text[i] == kVariableStart) {
          const std::size_t end = text.find(kVariableEnd, i);
          columns += MarkWidth(std::stoul(text.substr(i + 1, end - i - 1)));
          i = end + 1;
        } else {
          ++columns;
          ++i;
        }
      }
      const std::string word = text.substr(start, i - start);
      if (!line.empty() && used + 1 + columns > width) {
        lines.push_back(line);
        line.clear();
        used = 0;
      }
      if (!line.empty()) {
        line += ' ';
        ++used;
      }
      line += word;
      used += columns;
      while (i < text.size() && text[i] == ' ') ++i;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  std::vector<std::string> Wrapped(const std::vector<std::string>& paragraphs, std::size_t width) {
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs)
      for (std::string& line : Wrap(Cp437Text(MarkText(p)), width)) lines.push_back(std::move(line));
    return lines;
  }

  void BuildLines(const XmlElement& root, const std::string& source, double tolerance) {
    std::vector<std::string>& out = question_.Lines;
    std::string header = "; " + question_.Type + " question \"" + question_.Name + "\" from " + source;
    if (!question_.Category.empty()) header += ", category " + question_.Category;
    out.push_back(Cp437Text(header));
    int picture = 2;
    for (std::size_t v = 0; v < wildcards_.size(); ++v) {
      const Wildcard& w = wildcards_[v];
      const bool integer = w.Integer();
      if (!integer && w.Decimals != picture) {
        picture = w.Decimals;
        out.push_back("P:" + std::to_string(picture));
      }
      const std::string expression =
          w.Log ? PlainDecimal(w.Min) + "*(" + PlainDecimal(TidyNumber(w.Max / w.Min)) + ")^RANDOM"
                : PlainDecimal(w.Min) + "+RANDOM*" + PlainDecimal(TidyNumber(w.Max - w.Min));
      out.push_back(std::string(integer ? "I:" : "R:") + VariableMark(v) + ":" + expression);
      Keep("{" + w.Name + "} " + (w.Log ? "log-uniform" : "uniform") + " " + Shown(w.Min) + ".." + Shown(w.Max) +
           (integer ? ", whole numbers: I:"
                    : ", " + Count(static_cast<std::size_t>(w.Decimals), "decimal") + ": P:, R:"));
    }
    const XmlElement* text = tree_.Child(root, "questiontext");
    std::vector<std::string> questionLines =
        text == nullptr ? std::vector<std::string>() : Wrapped(Paragraphs(*text), kQuestionWindowWidth - 1);
    if (questionLines.empty()) {
      Skip("the question has no text");
      return;
    }
    if (questionLines.size() > kMostQuestionLines) {
      Lose("the question text after its " + std::to_string(kMostQuestionLines) + "th line");
      questionLines.resize(kMostQuestionLines);
    }
    for (const std::string& line : questionLines) out.push_back("Q: " + line);
    Keep("the question text: " + Count(questionLines.size(), "Q: line"));
    out.push_back("T:" + PlainDecimal(tolerance));
    for (const Answer& a : accepted_) {
      out.push_back("A:" + ExamText(a.Tree));
      Keep("the answer \"" + a.Formula +
           "\": A:" + WriteFormula(a.Tree, [](const std::string& n) { return "{" + n + "}"; }));
    }
    AddHelp(root);
    for (const Answer& a : wrong_) AddTypicalError(a, tolerance);
    out.emplace_back("END OF QUESTION");
    NoteTextLosses();
  }

  void AddHelp(const XmlElement& root) {
    std::vector<std::string> help;
    std::string kinds;
    if (const XmlElement* general = tree_.Child(root, "generalfeedback")) {
      const std::vector<std::string> lines = Wrapped(Paragraphs(*general), kMessageWindowWidth);
      if (!lines.empty()) kinds = "the general feedback";
      help.insert(help.end(), lines.begin(), lines.end());
    }
    const std::vector<const XmlElement*> hints = tree_.Children(root, "hint");
    for (const XmlElement* hint : hints) {
      const std::vector<std::string> lines = Wrapped(Paragraphs(*hint), kMessageWindowWidth);
      help.insert(help.end(), lines.begin(), lines.end());
    }
    if (!hints.empty()) kinds += (kinds.empty() ? "" : " and ") + Count(hints.size(), "hint");
    if (help.empty()) return;
    if (help.size() > kMessageWindowLines) {
      Lose("help after its " + std::to_string(kMessageWindowLines) + "th line (the message window's height)");
      help.resize(kMessageWindowLines);
    }
    for (const std::string& line : help) question_.Lines.push_back("H:" + line);
    Keep(kinds + ": " + Count(help.size(), "H: line") + ", shown together on F1");
    if (hints.size() > 1) Approximate("hints shown one per try on the platform: all at once on F1 here");
  }

  // E1: lines are read in capitals, where no function is known: a call of
  // numbers only is computed here; any other call cannot be kept.
  // A square of variables is the power operator there.
  static bool FoldConstants(FormulaNode& node) {
    bool foldable = true;
    for (FormulaNode& argument : node.Arguments) foldable = FoldConstants(argument) && foldable;
    if (node.Type != Kind::Call) return foldable;
    if (node.Name == "sqr" && !VariablesOf(node).empty()) {
      node = BinaryNode(Kind::Power, node.Arguments[0], NumberNode(2));
      return foldable;
    }
    if (!VariablesOf(node).empty()) return false;
    const Evaluation value = ConstantEvaluation(node);
    if (value.ErrorPosition != 0) return false;
    node = NumberNode(TidyNumber(value.Value));
    return true;
  }

  void AddTypicalError(const Answer& a, double tolerance) {
    FormulaNode tree = a.Tree;
    if (!FoldConstants(tree)) {
      Lose("the wrong answer \"" + a.Formula + "\" and its feedback: E1: lines cannot use functions");
      return;
    }
    std::vector<std::string> hint = Wrapped(Split(a.Feedback), kMessageWindowWidth);
    if (hint.size() > kMessageWindowLines) {
      Lose("the feedback of \"" + a.Formula + "\" after its " + std::to_string(kMessageWindowLines) + "th line");
      hint.resize(kMessageWindowLines);
    }
    question_.Lines.push_back("E1:" + ExamText(tree));
    for (const std::string& line : hint) question_.Lines.push_back("E2  " + line);
    Keep("the wrong answer \"" + a.Formula + "\" with its feedback: E1: and " + Count(hint.size(), "E2 line"));
    if (a.ToleranceType != 2 || a.Tolerance != tolerance)
      Approximate("the wrong answer \"" + a.Formula + "\" is matched within the question's tolerance " +
                  PlainDecimal(tolerance));
  }

  static std::vector<std::string> Split(const std::string& joined) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
      const std::size_t end = std::min(joined.find('\n', start), joined.size());
      if (end > start) parts.push_back(joined.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  }

  void NoteTextLosses() {
    for (const std::string& image : images_) Lose("the image " + image);
    for (const std::string& file : embedded_) Lose("the embedded file " + file);
    if (!unknownEntities_.empty()) {
      std::string names;
      for (const std::string& e : unknownEntities_) names += (names.empty() ? "" : " ") + e;
      Approximate("entities without a character here, kept as written: " + names);
    }
    if (!unmapped_.empty()) {
      std::string codes;
      for (const char32_t c : unmapped_) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        if (codes.find(code) == std::string::npos) codes += (codes.empty() ? "" : " ") + std::string(code);
      }
      Approximate("characters without code page 437, shown as a square: " + codes);
    }
    if (tex_) Approximate("TeX notation (\\( \\) or $$) kept as typed: the exam shows it as text");
    if (markdown_) Approximate("Markdown text kept as typed");
  }

  // Names for the variables: the wildcard's in capitals (letters and digits,
  // starting with a letter, at least four characters), numbered where it
  // would occur anywhere else in the file or inside another name.
  void NameVariables() {
    std::vector<std::string> names;
    std::string plain;
    for (const std::string& line : question_.Lines) plain += StripMarks(line) + '\n';
    for (const Wildcard& w : wildcards_) {
      std::string base;
      for (const char c : w.Name)
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
          base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0])) != 0) base = "V" + base;
      if (base.size() < 4) base += "VAL";
      std::string name = base;
      for (int n = 2; !Fits(name, names, plain); ++n) name = base + std::to_string(n);
      names.push_back(name);
    }
    for (std::size_t v = 0; v < wildcards_.size(); ++v)
      if (names[v] != wildcards_[v].Name) Keep("{" + wildcards_[v].Name + "} named " + names[v]);
    for (std::string& line : question_.Lines) {
      const bool definition = line.rfind("I:", 0) == 0 || line.rfind("R:", 0) == 0;
      std::vector<std::size_t> marks(names.size(), 0);
      std::string named;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != kVariableStart) {
          named += line[i];
          continue;
        }
        const std::size_t end = line.find(kVariableEnd, i);
        const std::size_t number = std::stoul(line.substr(i + 1, end - i - 1));
        ++marks[number];
        named += names[number];
        i = end;
      }
      line = named;
      if (!definition && !ReplacedAsMarked(line, names, marks))
        Skip("its variables' names would also be found across the text beside them");
    }
  }

  static std::string StripMarks(const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == kVariableStart) {
        i = line.find(kVariableEnd, i);
        plain += '\n';
        continue;
      }
      plain += line[i];
    }
    return plain;
  }

  static bool Fits(const std::string& name, const std::vector<std::string>& taken, const std::string& plain) {
    if (plain.find(name) != std::string::npos || name == "RANDOM") return false;
    return std::none_of(taken.begin(), taken.end(), [&](const std::string& other) {
      return other.find(name) != std::string::npos || name.find(other) != std::string::npos;
    });
  }

  // The loader replaces each name in turn wherever it stands, also across
  // the border of a text and a name not yet replaced: each must be found
  // exactly where it was put. Values hold no letters, so "0" stands for them.
  static bool ReplacedAsMarked(std::string line, const std::vector<std::string>& names,
                               const std::vector<std::size_t>& marks) {
    for (std::size_t v = 0; v < names.size(); ++v) {
      std::size_t found = 0;
      for (std::size_t at = line.find(names[v]); at != std::string::npos; at = line.find(names[v], at)) {
        line.replace(at, names[v].size(), "0");
        ++found;
      }
      if (found != marks[v]) return false;
    }
    return true;
  }

  const XmlTree& tree_;
  ImportedQuestion& question_;
  bool numerical_ = false;
  std::vector<Wildcard> wildcards_;
  std::vector<Answer> accepted_;
  std::vector<Answer> wrong_;
  std::vector<std::string> images_;
  std::vector<std::string> embedded_;
  std::vector<std::string> unknownEntities_;
  std::vector<char32_t> unmapped_;
  bool tex_ = false;
  bool markdown_ = false;
};

}  // namespace

std::string CategoryOf(const XmlTree& tree) {
  std::string category = Trim(tree.TextAt(tree.Root(), "category/text"));
  for (const char* prefix : {"$course$/", "$system$/", "$module$/", "$coursecategory$/"})
    if (category.rfind(prefix, 0) == 0) category.erase(0, std::string_view(prefix).size());
  if (category.rfind("top/", 0) == 0) category.erase(0, 4);
  return category;
}

ImportedQuestion ImportQuestion(const XmlTree& tree, const std::string& category, const std::string& source) {
  ImportedQuestion question;
  question.Type = XmlTree::Attribute(tree.Root(), "type");
  question.Name = Trim(tree.TextAt(tree.Root(), "name/text"));
  question.Category = category;
  if (question.Type != "calculated" && question.Type != "calculatedsimple" && question.Type != "numerical") {
    question.Skipped = "not a calculated or numerical question";
    return question;
  }
  Importer(tree, question).Run(source);
  return question;
}
