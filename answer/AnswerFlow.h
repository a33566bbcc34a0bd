#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Dialogs;
class LogSink;
class RandomSource;
struct ExamState;

// The lines the flows write to the grade log.
inline constexpr char kAnswerHeader[] = "Student answered question...";
inline constexpr char kAnswerEnd[] = "--------=E=N=D===A=N=S=W=E=R=--------";
inline constexpr char kCorrectAnswer[] = "Student got correct answer.";
inline constexpr char kQuestionEnd[] = "--------=E=N=D===Q=U=E=S=T=I=O=N=--------";
inline constexpr char kHelpRequested[] = "Student Requested (F1) Help";

void AnswerQuestion(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random);
void ShowHelp(ExamState& state, LogSink& log, Dialogs& dialogs);
void OfferErrorHints(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random,
                     const std::string& upperCasedAnswer);

// The hint block after the "E1:" line at `first`: the lines up to one whose
// third character is ":" (itself included) or "END OF QUESTION". `End` is one
// past its last line; `Closed` is false when the lines ran out first.
struct HintBlockSpan {
  std::size_t End = 0;
  bool Closed = false;
};
HintBlockSpan FindHintBlock(const std::vector<std::string>& lines, std::size_t first);
