#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "admin/CsvText.h"
#include "admin/FileNameText.h"
#include "admin/JsonText.h"
#include "admin/QuestionTally.h"
#include "admin/ReportHtml.h"
#include "admin/ReportText.h"
#include "admin/ReportWriter.h"
#include "admin/TableText.h"
#include "textutil/Cp437.h"

namespace {

std::string Fixed(const std::optional<double>& value, int decimals) {
  if (!value) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

std::string Percent(std::size_t part, std::size_t whole) {
  if (whole == 0) return "";
  return std::to_string((part * 100 + whole / 2) / whole) + "%";
}

// --- one row per attempt

class StudentTableWriter final : public ReportWriter {
 public:
  StudentTableWriter(int width, std::FILE* out) : width_(width), out_(out) {}
  void Add(LogResults results) override { guessed_ = PrintTableLog(results.report, width_, out_) || guessed_; }
  bool ReadsVerdicts() const override { return false; }
  void Finish() override { PrintTableEnd(guessed_, width_, out_); }

 private:
  int width_;
  std::FILE* out_;
  bool guessed_ = false;
};

class StudentCsvWriter final : public ReportWriter {
 public:
  explicit StudentCsvWriter(std::FILE* out) : out_(out) { PrintCsvHeader(out_); }
  void Add(LogResults results) override { PrintCsvLog(results.report, out_); }
  bool ReadsVerdicts() const override { return false; }
  void Finish() override {}

 private:
  std::FILE* out_;
};

class StudentJsonWriter final : public ReportWriter {
 public:
  explicit StudentJsonWriter(std::FILE* out) : out_(out), logs_(out, "") { Print(out_, "{\"logs\": "); }
  void Add(LogResults results) override { logs_.Item(JsonLogText(results.report)); }
  bool ReadsVerdicts() const override { return false; }
  void Finish() override {
    logs_.Close();
    Print(out_, "}\n");
  }

 private:
  std::FILE* out_;
  JsonListStream logs_;
};

// --- one row per question

std::string TypicalErrorsText(const QuestionTotals& q) {
  std::string text;
  for (std::size_t i = 0; i < q.errorLines.size(); ++i)
    text += (i == 0 ? "" : " | ") + Cp437ToUtf8(q.errorLines[i].line.expected) + ": " +
            std::to_string(q.errorLines[i].answers);
  return text;
}

class QuestionTableWriter final : public ReportWriter {
 public:
  QuestionTableWriter(int width, std::FILE* out) : width_(static_cast<std::size_t>(std::max(width, 40))), out_(out) {}
  void Add(LogResults results) override { tally_.Add(results.report.log, results.verdicts); }
  void Finish() override {
    const std::vector<std::string> heads = {"Posed", "Solved", "Facil", "First", "Tries", "Gave",
                                            "Answ",  "Min",    "Q3",    "Help",  "Discr"};
    constexpr std::size_t kCell = 7;
    const std::size_t fixed = heads.size() * kCell;
    const std::size_t nameWidth = width_ > fixed + 12 ? width_ - fixed - 1 : 12;
    std::string head = Fit("Question", nameWidth) + " ";
    for (const std::string& h : heads) head += Fit(h, kCell - 1) + " ";
    Row(head);
    for (const QuestionTotals& q : tally_.Questions()) {
      const QuestionFigures f = FiguresOf(q);
      const std::vector<std::string> cells = {std::to_string(q.posed),
                                              std::to_string(q.solved),
                                              Fixed(f.facility, 2),
                                              std::to_string(q.solvedAtFirstAnswer),
                                              std::to_string(q.attempts),
                                              std::to_string(q.GaveUp()),
                                              Fixed(f.medianAnswersToSolve, 1),
                                              Fixed(f.medianMinutesToSolve, 1),
                                              Fixed(f.upperQuartileMinutesToSolve, 1),
                                              Percent(q.helped, q.attempts),
                                              f.discrimination.value ? Fixed(f.discrimination.value, 2) : "-"};
      std::string row = Fit(ShownCp437(q.key.name), nameWidth) + " ";
      for (const std::string& c : cells) row += Fit(c, kCell - 1) + " ";
      Row(row);
      // The first column may have cut the name; the file's question is shown below it.
      Line("  " + ShownCp437(q.key.byText ? q.key.name : q.question));
      if (!f.discrimination.value) Line("  discrimination: none, " + f.discrimination.reason);
      for (const ErrorLineCount& e : q.errorLines)
        Line("  E1:" + ShownCp437(e.line.expected) + "  " + std::to_string(e.answers) + " of " +
             Counted(q.wrongAnswers, "wrong answer") +
             (q.wrongAnswers > 0 ? " (" + Percent(e.answers, q.wrongAnswers) + ")" : "") +
             (e.line.hint.empty() ? "" : "  \"" + ShownCp437(e.line.hint) + "\""));
      Line("  " + Counted(q.unexplained, "wrong answer") + " no E1: line explains, " +
           Counted(q.precisionNotices, "precision notice") + ", " + Counted(q.refusedAnswers, "answer") +
           " sent back by the pre-check");
    }
    Line(
        "Facil: facility (solved / posed); First: solved at the first answer; Tries: attempts; Gave: attempts "
        "given up; Answ: median answers to solve; Min, Q3: median and upper quartile of the minutes to solve; "
        "Help: attempts with help; Discr: discrimination.");
    if (tally_.AttemptsByText() > 0) Line(GroupedByTextNotice(tally_.AttemptsByText()) + ".");
  }

 private:
  void Row(const std::string& utf8) {
    const std::string fitted = Fit(utf8, width_);
    Print(out_, fitted.substr(0, fitted.find_last_not_of(' ') + 1) + "\n");
  }
  void Line(const std::string& utf8) {
    for (const std::string& part : Wrapped(utf8, width_)) Print(out_, part + "\n");
  }

  std::size_t width_;
  std::FILE* out_;
  QuestionTally tally_;
};

class QuestionCsvWriter final : public ReportWriter {
 public:
  explicit QuestionCsvWriter(std::FILE* out) : out_(out) {}
  void Add(LogResults results) override { tally_.Add(results.report.log, results.verdicts); }
  void Finish() override {
    Print(out_, CsvRow({"question",
                        "grouped_by",
                        "question_text",
                        "students_posed",
                        "students_solved",
                        "facility",
                        "solved_at_first_answer",
                        "attempts",
                        "gave_up",
                        "help_share",
                        "median_answers_to_solve",
                        "median_minutes_to_solve",
                        "upper_quartile_minutes_to_solve",
                        "discrimination",
                        "discrimination_note",
                        "wrong_answers",
                        "precision_notices",
                        "unexplained_wrong_answers",
                        "refused_answers",
                        "typical_errors"}));
    for (const QuestionTotals& q : tally_.Questions()) {
      const QuestionFigures f = FiguresOf(q);
      Print(out_, CsvRow({Cp437ToUtf8(q.key.name),
                          q.key.byText ? "text" : "file",
                          Cp437ToUtf8(q.question),
                          std::to_string(q.posed),
                          std::to_string(q.solved),
                          Fixed(f.facility, 3),
                          std::to_string(q.solvedAtFirstAnswer),
                          std::to_string(q.attempts),
                          std::to_string(q.GaveUp()),
                          Fixed(f.helpShare, 3),
                          Fixed(f.medianAnswersToSolve, 1),
                          Fixed(f.medianMinutesToSolve, 1),
                          Fixed(f.upperQuartileMinutesToSolve, 1),
                          Fixed(f.discrimination.value, 3),
                          f.discrimination.reason,
                          std::to_string(q.wrongAnswers),
                          std::to_string(q.precisionNotices),
                          std::to_string(q.unexplained),
                          std::to_string(q.refusedAnswers),
                          TypicalErrorsText(q)}));
    }
  }

 private:
  std::FILE* out_;
  QuestionTally tally_;
};

const char* VerdictName(const AnswerVerdict& v) {
  switch (v.kind) {
    case AnswerVerdict::Kind::Correct:
      return "correct";
    case AnswerVerdict::Kind::Refused:
      return "refused";
    case AnswerVerdict::Kind::Wrong:
      break;
  }
  return v.errorLine ? "typical error" : "unexplained";
}

std::string JsonMoment(const LogMoment& at) { return "\"" + MomentText(at.minutes, 'T') + "\""; }

std::string JsonStudent(const LogResults& r, const StudentOutcomes& outcomes) {
  const std::string in = "    ";
  std::string text = "{\"student\": " + JsonUtf8String(StudentNameText(r.report.student)) +
                     ", \"path\": " + JsonUtf8String(FileNameText(r.report.path)) +
                     ", \"questionsSolved\": " + std::to_string(outcomes.solved) + ", \"attempts\": [";
  const std::vector<QuestionAttempt>& attempts = r.report.log.attempts;
  for (std::size_t a = 0; a < attempts.size(); ++a) {
    const QuestionAttempt& at = attempts[a];
    const QuestionKey key = KeyOf(at);
    text += (a == 0 ? "\n" : ",\n") + in + "{\"question\": " + JsonString(key.name) +
            ", \"groupedBy\": " + (key.byText ? "\"text\"" : "\"file\"") + ", \"text\": " + JsonString(at.question) +
            ", \"posed\": " + JsonMoment(at.posed) + ", \"solved\": " + (at.solved ? JsonMoment(*at.solved) : "null") +
            ", \"helpRequests\": " + std::to_string(at.helpRequests) + ", \"answers\": [";
    for (std::size_t i = 0; i < at.answers.size(); ++i) {
      const AnswerVerdict& v = r.verdicts[a][i];
      text += (i == 0 ? "" : ", ") + std::string("{\"text\": ") + JsonString(at.answers[i].text) + R"(, "at": )" +
              JsonMoment(at.answers[i].at) + R"(, "verdict": ")" + VerdictName(v) + R"(", "errorLine": )" +
              (v.errorLine ? std::to_string(*v.errorLine + 1) : "null") +
              ", \"precisionNotice\": " + (v.precisionNotice ? "true" : "false") + "}";
    }
    text += "]}";
  }
  return text + (attempts.empty() ? "]}" : "\n  ]}");
}

std::string JsonQuestion(const QuestionTotals& q) {
  const QuestionFigures f = FiguresOf(q);
  std::string text =
      "{\"question\": " + JsonString(q.key.name) + ", \"groupedBy\": " + (q.key.byText ? "\"text\"" : "\"file\"") +
      ", \"text\": " + JsonString(q.question) + ", \"studentsPosed\": " + std::to_string(q.posed) +
      ", \"studentsSolved\": " + std::to_string(q.solved) + ", \"facility\": " + JsonNumber(f.facility) +
      ", \"solvedAtFirstAnswer\": " + std::to_string(q.solvedAtFirstAnswer) +
      ", \"attempts\": " + std::to_string(q.attempts) + ", \"gaveUp\": " + std::to_string(q.GaveUp()) +
      ", \"helpShare\": " + JsonNumber(f.helpShare) +
      ", \"medianAnswersToSolve\": " + JsonNumber(f.medianAnswersToSolve) +
      ", \"medianMinutesToSolve\": " + JsonNumber(f.medianMinutesToSolve) +
      ", \"upperQuartileMinutesToSolve\": " + JsonNumber(f.upperQuartileMinutesToSolve) +
      ", \"discrimination\": " + JsonNumber(f.discrimination.value) +
      ", \"discriminationNote\": " + (f.discrimination.value ? "null" : JsonString(f.discrimination.reason)) +
      ", \"wrongAnswers\": " + std::to_string(q.wrongAnswers) +
      ", \"precisionNotices\": " + std::to_string(q.precisionNotices) +
      ", \"unexplainedWrongAnswers\": " + std::to_string(q.unexplained) +
      ", \"refusedAnswers\": " + std::to_string(q.refusedAnswers) + ", \"typicalErrors\": [";
  for (std::size_t i = 0; i < q.errorLines.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::string("{\"line\": ") + std::to_string(i + 1) +
            ", \"expected\": " + JsonString(q.errorLines[i].line.expected) +
            ", \"hint\": " + JsonString(q.errorLines[i].line.hint) +
            ", \"answers\": " + std::to_string(q.errorLines[i].answers) + "}";
  return text + "]}";
}

// Students are written as their logs are read; the questions once all are in.
class QuestionJsonWriter final : public ReportWriter {
 public:
  explicit QuestionJsonWriter(std::FILE* out) : out_(out), students_(out, "") { Print(out_, "{\"students\": "); }
  void Add(LogResults results) override {
    const StudentOutcomes outcomes = tally_.Add(results.report.log, results.verdicts);
    students_.Item(JsonStudent(results, outcomes));
  }
  void Finish() override {
    students_.Close();
    Print(out_, ",\n\"questions\": ");
    JsonListStream questions(out_, "");
    for (const QuestionTotals& q : tally_.Questions()) questions.Item(JsonQuestion(q));
    questions.Close();
    const std::size_t byText = tally_.AttemptsByText();
    Print(out_,
          ",\n\"groupedByTextNotice\": " + (byText > 0 ? JsonString(GroupedByTextNotice(byText)) : "null") + "}\n");
  }

 private:
  std::FILE* out_;
  JsonListStream students_;
  QuestionTally tally_;
};

}  // namespace

LogResults ResultsOf(StudentReport report, bool judged) {
  LogResults results;
  if (judged)
    for (const QuestionAttempt& attempt : report.log.attempts) results.verdicts.push_back(JudgeAnswers(attempt));
  results.report = std::move(report);
  return results;
}

std::unique_ptr<ReportWriter> MakeReportWriter(ReportFormat format, ReportGrouping grouping, int width,
                                               std::FILE* out) {
  const bool byQuestion = grouping == ReportGrouping::Question;
  switch (format) {
    case ReportFormat::Table:
      if (byQuestion) return std::make_unique<QuestionTableWriter>(width, out);
      return std::make_unique<StudentTableWriter>(width, out);
    case ReportFormat::Csv:
      if (byQuestion) return std::make_unique<QuestionCsvWriter>(out);
      return std::make_unique<StudentCsvWriter>(out);
    case ReportFormat::Json:
      if (byQuestion) return std::make_unique<QuestionJsonWriter>(out);
      return std::make_unique<StudentJsonWriter>(out);
    case ReportFormat::Html:
      break;
  }
  return MakeHtmlWriter(out);
}
