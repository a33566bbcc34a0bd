#include "admin/QuestionTally.h"

#include <algorithm>
#include <cmath>

#include "textutil/TextHelpers.h"

QuestionKey KeyOf(const QuestionAttempt& attempt) {
  if (!attempt.questionFile.empty()) return {attempt.questionFile, false};
  return {MaskedNumbers(attempt.question), true};
}

std::string MaskedNumbers(std::string_view text) {
  std::string masked;
  for (std::size_t i = 0; i < text.size();) {
    const bool number = IsDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1]));
    if (!number) {
      masked += text[i++];
      continue;
    }
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))))
      ++i;
    masked += '#';
  }
  return masked;
}

std::optional<double> Quantile(std::vector<double> values, double share) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double at = share * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

Discrimination DiscriminationOf(const QuestionTotals& totals) {
  const std::size_t n = totals.students.size();
  if (n < kFewestForDiscrimination)
    return {std::nullopt, "fewer than " + std::to_string(kFewestForDiscrimination) + " students were posed it"};
  double meanX = 0;
  double meanY = 0;
  for (const auto& [solved, others] : totals.students) {
    meanX += solved ? 1 : 0;
    meanY += static_cast<double>(others);
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  double sxx = 0;
  double syy = 0;
  double sxy = 0;
  for (const auto& [solved, others] : totals.students) {
    const double dx = (solved ? 1 : 0) - meanX;
    const double dy = static_cast<double>(others) - meanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  if (sxx == 0) return {std::nullopt, meanX == 1 ? "every student posed it solved it" : "no student solved it"};
  if (syy == 0) return {std::nullopt, "every student posed it solved as many other questions"};
  return {sxy / std::sqrt(sxx * syy), {}};
}

QuestionFigures FiguresOf(const QuestionTotals& totals) {
  QuestionFigures figures;
  if (totals.posed > 0) figures.facility = static_cast<double>(totals.solved) / static_cast<double>(totals.posed);
  if (totals.attempts > 0)
    figures.helpShare = static_cast<double>(totals.helped) / static_cast<double>(totals.attempts);
  const std::vector<double> answers(totals.answersToSolve.begin(), totals.answersToSolve.end());
  std::vector<double> minutes;
  for (const std::int64_t m : totals.minutesToSolve) minutes.push_back(static_cast<double>(m));
  figures.medianAnswersToSolve = Quantile(answers, 0.5);
  figures.medianMinutesToSolve = Quantile(minutes, 0.5);
  figures.upperQuartileMinutesToSolve = Quantile(minutes, 0.75);
  figures.discrimination = DiscriminationOf(totals);
  return figures;
}

std::size_t QuestionTally::IndexOf(const QuestionAttempt& attempt) {
  const QuestionKey key = KeyOf(attempt);
  const auto [found, added] = index_.try_emplace(key, questions_.size());
  if (added) {
    QuestionTotals totals;
    totals.key = key;
    totals.question = attempt.question;
    questions_.push_back(std::move(totals));
  }
  return found->second;
}

StudentOutcomes QuestionTally::Add(const ReadGradeLog& log, const std::vector<std::vector<AnswerVerdict>>& verdicts) {
  struct Seen {
    bool solved = false;
    bool helped = false;
    std::optional<bool> firstAnswerCorrect;
  };
  std::map<std::size_t, Seen> seen;
  for (std::size_t a = 0; a < log.attempts.size(); ++a) {
    const QuestionAttempt& attempt = log.attempts[a];
    const std::size_t index = IndexOf(attempt);
    QuestionTotals& totals = questions_[index];
    attemptsByText_ += totals.key.byText ? 1 : 0;
    Seen& student = seen[index];
    ++totals.attempts;
    student.solved = student.solved || attempt.solved.has_value();
    student.helped = student.helped || attempt.helpRequests > 0;
    totals.helped += attempt.helpRequests > 0 ? 1 : 0;
    if (attempt.solved) {
      totals.answersToSolve.push_back(attempt.answers.size());
      totals.minutesToSolve.push_back(attempt.solved->minutes - attempt.posed.minutes);
    }
    const std::vector<ErrorLine> lines = ErrorLinesOf(attempt.loadedLines);
    for (std::size_t i = totals.errorLines.size(); i < lines.size(); ++i) totals.errorLines.push_back({lines[i], 0});
    for (const AnswerVerdict& verdict : verdicts[a]) {
      if (!student.firstAnswerCorrect && verdict.kind != AnswerVerdict::Kind::Refused)
        student.firstAnswerCorrect = verdict.kind == AnswerVerdict::Kind::Correct;
      totals.precisionNotices += verdict.precisionNotice ? 1 : 0;
      if (verdict.kind == AnswerVerdict::Kind::Refused) ++totals.refusedAnswers;
      if (verdict.kind != AnswerVerdict::Kind::Wrong) continue;
      ++totals.wrongAnswers;
      if (verdict.errorLine && *verdict.errorLine < totals.errorLines.size())
        ++totals.errorLines[*verdict.errorLine].answers;
      else
        ++totals.unexplained;
    }
  }
  StudentOutcomes outcomes;
  outcomes.byQuestion.assign(questions_.size(), Outcome::NotPosed);
  for (const auto& [index, student] : seen) outcomes.solved += student.solved ? 1 : 0;
  for (const auto& [index, student] : seen) {
    QuestionTotals& totals = questions_[index];
    ++totals.posed;
    totals.solved += student.solved ? 1 : 0;
    totals.solvedAtFirstAnswer += student.firstAnswerCorrect.value_or(false) ? 1 : 0;
    totals.students.emplace_back(student.solved, outcomes.solved - (student.solved ? 1 : 0));
    outcomes.byQuestion[index] = student.solved ? (student.helped ? Outcome::SolvedWithHelp : Outcome::Solved)
                                                : (student.helped ? Outcome::Helped : Outcome::Tried);
  }
  return outcomes;
}

std::string GroupedByTextNotice(std::size_t attempts) {
  return std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts") +
         " from logs that do not name the question's file were grouped by the question's text with its numbers "
         "masked";
}
