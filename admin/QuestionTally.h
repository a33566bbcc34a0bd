#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "admin/AnswerVerdicts.h"
#include "gradelog/GradeLogReading.h"

// How each question worked, summed over the logs as they are read: only
// counts and the few numbers per student that medians and correlations need.

// An attempt's question: its file, or in logs without the file's line its
// text with the numbers masked, so that drawn values do not split it.
struct QuestionKey {
  std::string name;
  bool byText = false;
  bool operator<(const QuestionKey& other) const { return std::tie(name, byText) < std::tie(other.name, other.byText); }
};
QuestionKey KeyOf(const QuestionAttempt& attempt);
// "radius 4.2 cm, 3 times" -> "radius # cm, # times"
std::string MaskedNumbers(std::string_view text);

// A student's outcome on one question, as the room's overview shows it.
enum class Outcome : std::uint8_t { NotPosed, Tried, Helped, Solved, SolvedWithHelp };

struct ErrorLineCount {
  ErrorLine line;  // as the first attempt that logged it gave it
  std::size_t answers = 0;
};

struct QuestionTotals {
  QuestionKey key;
  std::string question;   // the first question line of its first attempt
  std::size_t posed = 0;  // students
  std::size_t solved = 0;
  std::size_t solvedAtFirstAnswer = 0;
  std::size_t attempts = 0;
  std::size_t helped = 0;  // attempts with help
  std::size_t wrongAnswers = 0;
  std::size_t refusedAnswers = 0;
  std::size_t precisionNotices = 0;
  std::size_t unexplained = 0;  // wrong answers that no "E1:" line matched
  std::vector<ErrorLineCount> errorLines;
  std::vector<std::size_t> answersToSolve;             // per solved attempt
  std::vector<std::int64_t> minutesToSolve;            // per solved attempt
  std::vector<std::pair<bool, std::size_t>> students;  // per student posed: solved it, other questions solved
  // Attempts that ended unsolved.
  std::size_t GaveUp() const { return attempts - minutesToSolve.size(); }
};

struct Discrimination {
  std::optional<double> value;  // item-rest Pearson correlation
  std::string reason;           // why there is none
};
inline constexpr std::size_t kFewestForDiscrimination = 10;
Discrimination DiscriminationOf(const QuestionTotals& totals);
// Linear between the two nearest values; nothing for no values.
std::optional<double> Quantile(std::vector<double> values, double share);

// The figures of a question's row.
struct QuestionFigures {
  double facility = 0;  // solved / posed
  std::optional<double> medianAnswersToSolve;
  std::optional<double> medianMinutesToSolve;
  std::optional<double> upperQuartileMinutesToSolve;
  double helpShare = 0;  // attempts with help / attempts
  Discrimination discrimination;
};
QuestionFigures FiguresOf(const QuestionTotals& totals);

// One student's outcomes, by the index of the question in the tally.
struct StudentOutcomes {
  std::vector<Outcome> byQuestion;  // as many as the tally knew questions after this log
  std::size_t solved = 0;
};

class QuestionTally {
 public:
  StudentOutcomes Add(const ReadGradeLog& log, const std::vector<std::vector<AnswerVerdict>>& verdicts);

  const std::vector<QuestionTotals>& Questions() const { return questions_; }
  std::size_t Index(const QuestionKey& key) const { return index_.at(key); }
  std::size_t AttemptsByText() const { return attemptsByText_; }

 private:
  std::size_t IndexOf(const QuestionAttempt& attempt);

  std::map<QuestionKey, std::size_t> index_;
  std::vector<QuestionTotals> questions_;
  std::size_t attemptsByText_ = 0;
};

// The notice for logs whose attempts were grouped by text.
std::string GroupedByTextNotice(std::size_t attempts);
