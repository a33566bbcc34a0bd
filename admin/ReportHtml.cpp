#include "admin/ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "admin/FileNameText.h"
#include "admin/MarkupText.h"
#include "admin/QuestionTally.h"
#include "admin/ReportText.h"

namespace {

constexpr char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; img-src 'none'; script-src 'none'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Exam report: how each question worked</title>
<style>
body { font: 14px/1.4 "DejaVu Sans", Arial, sans-serif; color: #111; margin: 1.5em auto; max-width: 1200px; padding: 0 1em; }
h1 { font-size: 1.6em; margin: 0 0 .2em; }
h2 { font-size: 1.25em; border-bottom: 2px solid #444; margin-top: 1.6em; }
h3 { font-size: 1.05em; margin: 1.2em 0 .3em; }
p.note { background: #fff5d6; border-left: 4px solid #a07800; padding: .4em .7em; }
table { border-collapse: collapse; margin: .4em 0 1em; }
caption { text-align: left; font-weight: bold; white-space: nowrap; padding-bottom: .2em; }
th, td { border: 1px solid #bbb; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
table.room td, table.room th { padding: 0 3px; text-align: center; font-size: 12px; line-height: 1.3; }
table.room td.who { text-align: left; white-space: nowrap; }
table.room tr.seat th { text-align: left; background: #ddd; }
.s { background: #c8ecc8; } .sh { background: #e2f3c0; } .t { background: #f6cfcf; } .h { background: #fbe3b8; } .o { color: #999; }
.legend span { display: inline-block; border: 1px solid #bbb; padding: 0 .4em; margin-right: .6em; }
.order { display: none; }
.order:target { display: block; }
#by-name:not(:target) { display: block; }
#by-solved:target ~ #by-name { display: none; }
nav a { margin-right: 1em; }
figure { margin: .5em 0 1em; }
figcaption { font-weight: bold; margin-bottom: .2em; }
svg text { font: 12px "DejaVu Sans", Arial, sans-serif; fill: #111; }
section.student { break-inside: avoid; border-top: 1px solid #ccc; margin-top: .6em; }
details summary { cursor: default; }
@media print {
  body { margin: 0; max-width: none; font-size: 11px; }
  nav { display: none; }
  h2 { break-before: page; }
  h2:first-of-type { break-before: auto; }
  .order { display: block !important; }
  #by-solved { display: none !important; }
  figure, table { break-inside: avoid; }
}
</style>
</head>
<body>
)";

std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Optional(const std::optional<double>& value, int decimals) {
  return value ? Number(*value, decimals) : std::string("–");
}

std::string Percent(std::size_t part, std::size_t whole) {
  return whole == 0 ? std::string("–") : std::to_string((part * 100 + whole / 2) / whole) + "%";
}

struct CellLook {
  const char* symbol;
  const char* css;
  const char* meaning;
};

CellLook LookOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Solved:
      return {"✓", "s", "solved"};
    case Outcome::SolvedWithHelp:
      return {"✓?", "sh", "solved after help"};
    case Outcome::Tried:
      return {"✗", "t", "tried, not solved"};
    case Outcome::Helped:
      return {"✗?", "h", "helped, not solved"};
    case Outcome::NotPosed:
      break;
  }
  return {"·", "o", "not posed"};
}

// Not fileio's DirectoryOf: a log at "/" shows an empty directory here, as it always has.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A student as the overview needs them, without the log's rows.
struct OverviewRow {
  std::string student;
  std::string directory;
  std::string anchor;
  std::vector<Outcome> outcomes;
  std::size_t solved = 0;
};

// "09:05": the time of a moment; MomentText ends with it whatever digits its year has.
std::string ClockText(std::int64_t minutes) {
  const std::string moment = MomentText(minutes);
  return moment.substr(moment.size() - 5);
}

std::string Id(std::size_t n) { return "st" + std::to_string(n); }

// --- charts: horizontal bars, a box per question, a time line per session

constexpr int kChartWidth = 900;
constexpr int kLabelWidth = 220;
constexpr int kBarHeight = 22;

// An image of the chart's width, labelled by its title (escaped).
std::string SvgStart(const std::string& id, int height, const std::string& title) {
  return "<svg role='img' aria-labelledby='" + id + "' width='" + std::to_string(kChartWidth) + "' height='" +
         std::to_string(height) + "' viewBox='0 0 " + std::to_string(kChartWidth) + " " + std::to_string(height) +
         "'><title id='" + id + "'>" + title + "</title>";
}

struct Bar {
  std::string label;  // escaped
  double share = 0;   // 0 to 1
  std::string value;  // shown at its end
};

std::string BarChart(const std::string& id, const std::string& title, const std::vector<Bar>& bars) {
  const int height = static_cast<int>(bars.size()) * kBarHeight + 24;
  const int room = kChartWidth - kLabelWidth - 130;
  std::string svg = SvgStart(id, height, title);
  for (int tick = 0; tick <= 4; ++tick) {
    const int x = kLabelWidth + room * tick / 4;
    svg += "<line x1='" + std::to_string(x) + "' y1='0' x2='" + std::to_string(x) + "' y2='" +
           std::to_string(height - 18) + "' stroke='#ccc'/><text x='" + std::to_string(x) + "' y='" +
           std::to_string(height - 4) + "' text-anchor='middle'>" + std::to_string(tick * 25) + "%</text>";
  }
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const int y = static_cast<int>(i) * kBarHeight;
    const auto w = static_cast<int>(std::lround(bars[i].share * room));
    svg += "<text x='" + std::to_string(kLabelWidth - 6) + "' y='" + std::to_string(y + 15) + "' text-anchor='end'>" +
           bars[i].label + "</text><rect x='" + std::to_string(kLabelWidth) + "' y='" + std::to_string(y + 3) +
           "' width='" + std::to_string(w) + "' height='" + std::to_string(kBarHeight - 6) +
           "' fill='#6a8fb8' stroke='#223'/><text x='" + std::to_string(kLabelWidth + w + 4) + "' y='" +
           std::to_string(y + 15) + "'>" + bars[i].value + "</text>";
  }
  return svg + "</svg>";
}

std::string BoxChart(const std::string& id, const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<std::vector<double>>& minutes) {
  double most = 4;
  for (const std::vector<double>& m : minutes)
    for (const double v : m) most = std::max(most, v);
  // Whole minutes at every tick.
  most = std::ceil(most / 4) * 4;
  const int height = static_cast<int>(labels.size()) * kBarHeight + 24;
  const int room = kChartWidth - kLabelWidth - 40;
  const auto x = [&](double v) { return std::to_string(kLabelWidth + static_cast<int>(std::lround(v / most * room))); };
  std::string svg = SvgStart(id, height, title);
  for (int tick = 0; tick <= 4; ++tick) {
    const double v = most * tick / 4;
    svg += "<line x1='" + x(v) + "' y1='0' x2='" + x(v) + "' y2='" + std::to_string(height - 18) +
           "' stroke='#ccc'/><text x='" + x(v) + "' y='" + std::to_string(height - 4) + "' text-anchor='middle'>" +
           Number(v, 0) + " min</text>";
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string y = std::to_string(static_cast<int>(i) * kBarHeight + 11);
    const std::string top = std::to_string(static_cast<int>(i) * kBarHeight + 4);
    svg += "<text x='" + std::to_string(kLabelWidth - 6) + "' y='" +
           std::to_string(static_cast<int>(i) * kBarHeight + 15) + "' text-anchor='end'>" + labels[i] + "</text>";
    if (minutes[i].empty()) continue;
    const double low = *Quantile(minutes[i], 0);
    const double q1 = *Quantile(minutes[i], 0.25);
    const double median = *Quantile(minutes[i], 0.5);
    const double q3 = *Quantile(minutes[i], 0.75);
    const double high = *Quantile(minutes[i], 1);
    svg += "<line x1='" + x(low) + "' y1='" + y + "' x2='" + x(high) + "' y2='" + y + "' stroke='#333'/><rect x='" +
           x(q1) + "' y='" + top + "' width='" + std::to_string(std::max(2, std::stoi(x(q3)) - std::stoi(x(q1)))) +
           "' height='14' fill='#d9e4f0' " + "stroke='#223'/><line x1='" + x(median) + "' y1='" + top + "' x2='" +
           x(median) + "' y2='" + std::to_string(static_cast<int>(i) * kBarHeight + 18) +
           "' stroke='#000' stroke-width='3'/>";
  }
  return svg + "</svg>";
}

std::string Legend() {
  std::string legend = "<p class='legend'>";
  for (const Outcome o :
       {Outcome::Solved, Outcome::SolvedWithHelp, Outcome::Tried, Outcome::Helped, Outcome::NotPosed}) {
    const CellLook look = LookOf(o);
    legend += std::string("<span class='") + look.css + "'>" + look.symbol + " " + look.meaning + "</span>";
  }
  return legend + "</p>";
}

class HtmlWriter final : public ReportWriter {
 public:
  explicit HtmlWriter(std::FILE* out) : out_(out), spool_(std::tmpfile()) {}
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;
  ~HtmlWriter() override {
    if (spool_ != nullptr) std::fclose(spool_);
  }

  void Add(LogResults results) override {
    const StudentOutcomes outcomes = tally_.Add(results.report.log, results.verdicts);
    OverviewRow row{results.report.student, DirectoryOf(results.report.path), Id(rows_.size()), outcomes.byQuestion,
                    outcomes.solved};
    StudentSection(results, row);
    rows_.push_back(std::move(row));
  }

  void Finish() override {
    Print(out_, kHead);
    const std::vector<QuestionTotals>& questions = tally_.Questions();
    Print(out_, "<h1>Exam report: how each question worked</h1>\n<p>" + std::to_string(rows_.size()) + " students, " +
                    std::to_string(questions.size()) + " questions.</p>\n");
    if (tally_.AttemptsByText() > 0)
      Print(out_, "<p class='note'>" + HtmlText(GroupedByTextNotice(tally_.AttemptsByText())) + ".</p>\n");
    Print(out_,
          "<nav><a href='#room'>Room overview</a><a href='#questions'>Questions</a>"
          "<a href='#students'>Students</a></nav>\n");
    Overview();
    Questions();
    Print(out_,
          "<h2 id='students'>Each student's session</h2>\n<p>Each session on its own time line, from its opening "
          "to its last line (at least ten minutes): ▢ question posed (its number above), ● solved, ✗ wrong answer, "
          "▲ help. The table below the lines gives the times and the answers.</p>\n");
    if (spool_ != nullptr) {
      std::rewind(spool_);
      char buffer[1 << 16];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, spool_)) > 0;)
        std::fwrite(buffer, 1, got, out_);
    }
    Print(out_, "</body>\n</html>\n");
  }

 private:
  static std::string QuestionLabel(std::size_t index) { return "Q" + std::to_string(index + 1); }

  void OverviewTable(const std::string& id, const std::string& caption, const std::vector<std::size_t>& order,
                     bool bySeat) {
    const std::size_t count = tally_.Questions().size();
    std::string html = "<div class='order' id='" + id + "'><table class='room'><caption>" + caption +
                       "</caption><thead><tr><th scope='col'>Student</th>";
    for (std::size_t q = 0; q < count; ++q) html += "<th scope='col'>" + QuestionLabel(q) + "</th>";
    html += "<th scope='col'>Solved</th></tr></thead><tbody>\n";
    Print(out_, html);
    std::string seat;
    for (const std::size_t i : order) {
      const OverviewRow& row = rows_[i];
      std::string line;
      if (bySeat && row.directory != seat) {
        seat = row.directory;
        line += "<tr class='seat'><th colspan='" + std::to_string(count + 2) + "'>" +
                MarkupEscaped(FileNameText(seat)) + "</th></tr>";
      }
      line += "<tr><td class='who'><a href='#" + row.anchor + "'>" + MarkupEscaped(StudentNameText(row.student)) +
              "</a></td>";
      for (std::size_t q = 0; q < count; ++q) {
        const CellLook look = LookOf(q < row.outcomes.size() ? row.outcomes[q] : Outcome::NotPosed);
        line += std::string("<td class='") + look.css + "' title='" + look.meaning + "'>" + look.symbol + "</td>";
      }
      Print(out_, line + "<td class='n'>" + std::to_string(row.solved) + "</td></tr>\n");
    }
    Print(out_, "</tbody></table></div>\n");
  }

  void Overview() {
    Print(out_, "<h2 id='room'>Room overview</h2>\n" + Legend() +
                    "<p>Order: <a href='#by-name'>by seat directory and name</a> · <a href='#by-solved'>by "
                    "questions solved</a></p>\n<p>Questions: ");
    for (std::size_t q = 0; q < tally_.Questions().size(); ++q)
      Print(out_, (q == 0 ? "" : "; ") + QuestionLabel(q) + " " + HtmlText(tally_.Questions()[q].key.name));
    Print(out_, "</p>\n");
    SeatSummary();
    std::vector<std::size_t> byName(rows_.size());
    for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = i;
    std::vector<std::size_t> bySolved = byName;
    std::stable_sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) {
      return std::tie(rows_[a].directory, rows_[a].student) < std::tie(rows_[b].directory, rows_[b].student);
    });
    std::stable_sort(bySolved.begin(), bySolved.end(), [&](std::size_t a, std::size_t b) {
      return rows_[a].solved != rows_[b].solved ? rows_[a].solved > rows_[b].solved
                                                : rows_[a].student < rows_[b].student;
    });
    // The order shown by default comes last, so that the other's :target can hide it.
    OverviewTable("by-solved", "Students by questions solved, most first", bySolved, false);
    OverviewTable("by-name", "Students by seat directory and name", byName, true);
  }

  // For a large room: each seat directory in one row, before the rows of its students.
  void SeatSummary() {
    struct Seat {
      std::size_t students = 0;
      std::size_t solved = 0;
      std::vector<std::size_t> posed;
      std::vector<std::size_t> solvedBy;
    };
    const std::size_t count = tally_.Questions().size();
    std::map<std::string, Seat> seats;
    for (const OverviewRow& row : rows_) {
      Seat& seat = seats[row.directory];
      seat.posed.resize(count);
      seat.solvedBy.resize(count);
      ++seat.students;
      seat.solved += row.solved;
      for (std::size_t q = 0; q < row.outcomes.size(); ++q) {
        seat.posed[q] += row.outcomes[q] != Outcome::NotPosed ? 1 : 0;
        seat.solvedBy[q] += row.outcomes[q] == Outcome::Solved || row.outcomes[q] == Outcome::SolvedWithHelp ? 1 : 0;
      }
    }
    if (seats.size() < 2) return;
    std::string html =
        "<table class='seats'><caption>Each seat directory: students who solved each question, of those posed "
        "it</caption><thead><tr><th scope='col'>Directory</th><th scope='col'>Students</th>";
    for (std::size_t q = 0; q < count; ++q) html += "<th scope='col'>" + QuestionLabel(q) + "</th>";
    html += "<th scope='col'>Solved per student</th></tr></thead><tbody>";
    for (const auto& [directory, seat] : seats) {
      html += "<tr><td>" + MarkupEscaped(FileNameText(directory)) + "</td><td class='n'>" +
              std::to_string(seat.students) + "</td>";
      for (std::size_t q = 0; q < count; ++q)
        html += "<td class='n'>" +
                (seat.posed[q] == 0 ? std::string("–")
                                    : std::to_string(seat.solvedBy[q]) + " of " + std::to_string(seat.posed[q])) +
                "</td>";
      html += "<td class='n'>" + Number(static_cast<double>(seat.solved) / static_cast<double>(seat.students), 1) +
              "</td></tr>\n";
    }
    Print(out_, html + "</tbody></table>\n");
  }

  void Questions() {
    const std::vector<QuestionTotals>& questions = tally_.Questions();
    Print(out_, "<h2 id='questions'>How each question worked</h2>\n");
    std::vector<Bar> facility;
    std::vector<std::string> labels;
    std::vector<std::vector<double>> minutes;
    std::vector<QuestionFigures> figures;
    figures.reserve(questions.size());
    for (std::size_t q = 0; q < questions.size(); ++q) {
      const QuestionFigures& f = figures.emplace_back(FiguresOf(questions[q]));
      const std::string label = QuestionLabel(q) + " " + HtmlText(questions[q].key.name);
      facility.push_back({label, f.facility,
                          Number(f.facility * 100, 0) + "% (" + std::to_string(questions[q].solved) + " of " +
                              std::to_string(questions[q].posed) + ")"});
      labels.push_back(label);
      minutes.emplace_back();
      for (const std::int64_t m : questions[q].minutesToSolve) minutes.back().push_back(static_cast<double>(m));
    }
    Print(out_,
          "<figure><figcaption>Facility: share of the students posed each question who solved it</figcaption>" +
              BarChart("facility-title", "Facility of each question, in percent of the students posed it", facility) +
              "</figure>\n");
    std::string table =
        "<table id='question-table'><caption>The numbers of each question</caption><thead><tr><th "
        "scope='col'>#</th><th scope='col'>Question</th><th scope='col'>Posed</th><th "
        "scope='col'>Solved</th><th "
        "scope='col'>Facility</th><th scope='col'>Solved at first answer</th><th scope='col'>Attempts</th><th "
        "scope='col'>Gave up</th><th scope='col'>With help</th><th scope='col'>Median answers to solve</th><th "
        "scope='col'>Median minutes</th><th scope='col'>Upper quartile minutes</th><th "
        "scope='col'>Discrimination</th></tr></thead><tbody>\n";
    for (std::size_t q = 0; q < questions.size(); ++q) {
      const QuestionTotals& t = questions[q];
      const QuestionFigures& f = figures[q];
      table += "<tr data-question='" + HtmlText(t.key.name) + "'><td>" + QuestionLabel(q) + "</td><td>" +
               HtmlText(t.key.name) + (t.key.byText ? "" : "<br><small>" + HtmlText(t.question) + "</small>") +
               "</td><td class='n' data-k='posed'>" + std::to_string(t.posed) + "</td><td class='n' data-k='solved'>" +
               std::to_string(t.solved) + "</td><td class='n' data-k='facility'>" + Number(f.facility, 2) +
               "</td><td class='n'>" + std::to_string(t.solvedAtFirstAnswer) + "</td><td class='n'>" +
               std::to_string(t.attempts) + "</td><td class='n'>" + std::to_string(t.GaveUp()) + "</td><td class='n'>" +
               Percent(t.helped, t.attempts) + "</td><td class='n'>" + Optional(f.medianAnswersToSolve, 1) +
               "</td><td class='n'>" + Optional(f.medianMinutesToSolve, 1) + "</td><td class='n'>" +
               Optional(f.upperQuartileMinutesToSolve, 1) + "</td><td class='n' data-k='discrimination'>" +
               (f.discrimination.value ? Number(*f.discrimination.value, 2)
                                       : "–<br><small>" + HtmlText(f.discrimination.reason) + "</small>") +
               "</td></tr>\n";
    }
    Print(out_, table + "</tbody></table>\n");
    Print(out_, "<figure><figcaption>Minutes from posed to solved: range, middle half and median</figcaption>" +
                    BoxChart("minutes-title", "Time to solve each question in minutes, as box plots", labels, minutes) +
                    "</figure>\n");
    std::string times =
        "<table><caption>Minutes to solve</caption><thead><tr><th scope='col'>#</th><th "
        "scope='col'>Solved attempts</th><th scope='col'>Fastest</th><th scope='col'>Lower quartile</th><th "
        "scope='col'>Median</th><th scope='col'>Upper quartile</th><th "
        "scope='col'>Slowest</th></tr></thead><tbody>";
    for (std::size_t q = 0; q < questions.size(); ++q)
      times += "<tr><td>" + QuestionLabel(q) + "</td><td class='n'>" + std::to_string(minutes[q].size()) +
               "</td><td class='n'>" + Optional(Quantile(minutes[q], 0), 0) + "</td><td class='n'>" +
               Optional(Quantile(minutes[q], 0.25), 1) + "</td><td class='n'>" +
               Optional(Quantile(minutes[q], 0.5), 1) + "</td><td class='n'>" +
               Optional(Quantile(minutes[q], 0.75), 1) + "</td><td class='n'>" + Optional(Quantile(minutes[q], 1), 0) +
               "</td></tr>";
    Print(out_, times + "</tbody></table>\n");
    for (std::size_t q = 0; q < questions.size(); ++q) TypicalErrors(q);
  }

  void TypicalErrors(std::size_t q) {
    const QuestionTotals& t = tally_.Questions()[q];
    Print(out_, "<h3>" + QuestionLabel(q) + " " + HtmlText(t.key.name) + ": the wrong answers</h3>\n");
    if (t.wrongAnswers == 0) {
      Print(out_, "<p>No wrong answers.</p>\n");
      return;
    }
    std::vector<Bar> bars;
    const auto share = [&](std::size_t n) { return static_cast<double>(n) / static_cast<double>(t.wrongAnswers); };
    std::string table = "<table class='errors' data-question='" + HtmlText(t.key.name) +
                        "'><caption>Wrong answers of " + QuestionLabel(q) +
                        " by the typical error they match</caption><thead><tr><th scope='col'>E1: line</th><th "
                        "scope='col'>Its first hint</th><th scope='col'>Wrong answers</th><th "
                        "scope='col'>Share</th></tr></thead><tbody>";
    for (std::size_t i = 0; i < t.errorLines.size(); ++i) {
      const ErrorLineCount& e = t.errorLines[i];
      bars.push_back({"E1 #" + std::to_string(i + 1) + " " + HtmlText(e.line.expected), share(e.answers),
                      std::to_string(e.answers)});
      table += "<tr><td>" + HtmlText(e.line.expected) + "</td><td>" + HtmlText(e.line.hint) +
               "</td><td class='n' data-k='error" + std::to_string(i + 1) + "'>" + std::to_string(e.answers) +
               "</td><td class='n'>" + Percent(e.answers, t.wrongAnswers) + "</td></tr>";
    }
    bars.push_back({"no E1: line matches", share(t.unexplained), std::to_string(t.unexplained)});
    table += "<tr><td colspan='2'>no E1: line matches</td><td class='n' data-k='unexplained'>" +
             std::to_string(t.unexplained) + "</td><td class='n'>" + Percent(t.unexplained, t.wrongAnswers) +
             "</td></tr></tbody></table>";
    Print(out_, "<figure><figcaption>" + std::to_string(t.wrongAnswers) + " wrong answers, " +
                    std::to_string(t.precisionNotices) +
                    (t.precisionNotices == 1 ? " precision notice, " : " precision notices, ") +
                    std::to_string(t.refusedAnswers) + " answers sent back by the pre-check</figcaption>" +
                    BarChart("errors-title-" + std::to_string(q + 1),
                             "Wrong answers of " + QuestionLabel(q) + " by typical error, in percent", bars) +
                    table + "</figure>\n");
  }

  void StudentSection(const LogResults& r, const OverviewRow& row) {
    if (spool_ == nullptr) return;
    const ReadGradeLog& log = r.report.log;
    std::string html =
        "<section class='student' id='" + row.anchor + "'><h3>" + MarkupEscaped(StudentNameText(r.report.student)) +
        " <small>" + MarkupEscaped(FileNameText(r.report.path)) + "</small></h3>\n<p>" +
        std::to_string(log.attempts.size()) + " attempts, " + std::to_string(row.solved) + " questions solved.</p>\n";
    for (std::size_t s = 0; s < log.sessions.size(); ++s) html += SessionLine(r, row, s);
    html += AttemptTable(r);
    for (const LogSession& session : log.sessions)
      for (const LoggedText& c : session.comments)
        html += "<p>Comment at " + MomentText(c.at.minutes) + ": <q>" + HtmlText(c.text) + "</q></p>\n";
    html += "</section>\n";
    std::fwrite(html.data(), 1, html.size(), spool_);
  }

  // The numbers of the time lines: one row per attempt.
  std::string AttemptTable(const LogResults& r) const {
    const ReadGradeLog& log = r.report.log;
    if (log.attempts.empty()) return {};
    std::string html =
        "<table class='attempts'><caption>Attempts of " + MarkupEscaped(StudentNameText(r.report.student)) +
        "</caption><thead><tr><th scope='col'>Question</th><th scope='col'>Posed</th><th scope='col'>Answers</th>"
        "<th scope='col'>Help</th><th scope='col'>Solved</th><th scope='col'>Comments</th></tr></thead><tbody>";
    for (std::size_t a = 0; a < log.attempts.size(); ++a) {
      const QuestionAttempt& at = log.attempts[a];
      const QuestionKey key = KeyOf(at);
      html += "<tr><td>" + QuestionLabel(tally_.Index(key)) + " " + HtmlText(key.name) + "</td><td>" +
              MomentText(at.posed.minutes) + "</td><td>";
      for (std::size_t i = 0; i < at.answers.size(); ++i) {
        const AnswerVerdict& v = r.verdicts[a][i];
        const char* verdict = v.kind == AnswerVerdict::Kind::Correct   ? "✓ right"
                              : v.kind == AnswerVerdict::Kind::Refused ? "sent back"
                              : v.errorLine                            ? "✗ typical error"
                                                                       : "✗ wrong";
        html += (i == 0 ? "" : "<br>") + ClockText(at.answers[i].at.minutes) + " <q>" + HtmlText(at.answers[i].text) +
                "</q> " + verdict + (v.errorLine ? " E1 #" + std::to_string(*v.errorLine + 1) : "") +
                (v.precisionNotice ? ", precision notice" : "");
      }
      html += "</td><td>";
      for (std::size_t i = 0; i < at.helpTimes.size(); ++i)
        html += (i == 0 ? "" : ", ") + ClockText(at.helpTimes[i].minutes);
      html += "</td><td>" + (at.solved ? ClockText(at.solved->minutes) : std::string("no")) + "</td><td>";
      for (std::size_t i = 0; i < at.comments.size(); ++i)
        html += (i == 0 ? "" : "<br>") + ClockText(at.comments[i].at.minutes) + " <q>" + HtmlText(at.comments[i].text) +
                "</q>";
      html += "</td></tr>";
    }
    return html + "</tbody></table>\n";
  }

  // Rows from the top: question labels, posed squares, the axis with the
  // solved dots, wrong answers, help; so that events of one minute never hide each other.
  std::string SessionLine(const LogResults& r, const OverviewRow& row, std::size_t s) const {
    const ReadGradeLog& log = r.report.log;
    const LogSession& session = log.sessions[s];
    const std::int64_t start = session.opened.minutes;
    const std::int64_t span = std::max<std::int64_t>(10, session.lastLine.minutes - start);
    constexpr int kLeft = 50;
    constexpr int kRoom = kChartWidth - kLeft - 60;
    const auto at = [&](const LogMoment& moment) {
      return kLeft + static_cast<int>(
                         std::lround(static_cast<double>(moment.minutes - start) / static_cast<double>(span) * kRoom));
    };
    const auto text = [](int x, int y, const std::string& what, const char* anchor = "middle") {
      return "<text x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' text-anchor='" + anchor + "'>" + what +
             "</text>";
    };
    const std::string id = row.anchor + "-s" + std::to_string(s + 1);
    std::string svg =
        "<figure>" +
        SvgStart(id, 70,
                 "Session of " + MarkupEscaped(StudentNameText(r.report.student)) + " from " + MomentText(start) +
                     " to " + MomentText(session.lastLine.minutes) + " on a time line") +
        "<line x1='" + std::to_string(kLeft) + "' y1='34' x2='" + std::to_string(kLeft + kRoom) +
        "' y2='34' stroke='#555'/>" + text(0, 38, ClockText(start), "start") +
        text(kLeft + kRoom + 6, 38, ClockText(start + span), "start");
    for (int tick = 1; tick < 10; ++tick)
      svg += "<line x1='" + std::to_string(kLeft + kRoom * tick / 10) + "' y1='31' x2='" +
             std::to_string(kLeft + kRoom * tick / 10) + "' y2='37' stroke='#999'/>";
    for (std::size_t a = 0; a < log.attempts.size(); ++a) {
      const QuestionAttempt& attempt = log.attempts[a];
      if (attempt.session != s) continue;
      const int posed = at(attempt.posed);
      svg += "<rect x='" + std::to_string(posed - 4) + "' y='17' width='8' height='8' fill='#fff' stroke='#000'/>" +
             text(posed, 12, QuestionLabel(tally_.Index(KeyOf(attempt))));
      for (std::size_t i = 0; i < attempt.answers.size(); ++i)
        if (r.verdicts[a][i].kind != AnswerVerdict::Kind::Correct) svg += text(at(attempt.answers[i].at), 54, "✗");
      for (const LogMoment& help : attempt.helpTimes) {
        const int hx = at(help);
        svg += "<polygon points='" + std::to_string(hx - 5) + ",68 " + std::to_string(hx + 5) + ",68 " +
               std::to_string(hx) + ",59' fill='#b07000' stroke='#000'/>";
      }
      if (attempt.solved)
        svg += "<circle cx='" + std::to_string(at(*attempt.solved)) + "' cy='34' r='6' fill='#1a6b1a' stroke='#000'/>";
    }
    return svg + "</svg></figure>\n";
  }

  std::FILE* out_;
  std::FILE* spool_;
  QuestionTally tally_;
  std::vector<OverviewRow> rows_;
};

}  // namespace

std::string HtmlText(std::string_view cp437) { return MarkupEscaped(ShownCp437(cp437)); }

std::unique_ptr<ReportWriter> MakeHtmlWriter(std::FILE* out) { return std::make_unique<HtmlWriter>(out); }
