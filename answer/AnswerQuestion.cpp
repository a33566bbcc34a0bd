#include <string>

#include "answer/AnswerCheck.h"
#include "answer/AnswerFlow.h"
#include "answer/SolvedMarker.h"
#include "questions/ExamState.h"
#include "questions/LinePrefix.h"
#include "exam/Dialogs.h"
#include "exam/FatalStop.h"
#include "exam/LogSink.h"
#include "textutil/Text.h"
#include "textutil/TextHelpers.h"

namespace {

constexpr double kPrecisionHintFactor = 2;

// The answer as typed, or nothing when the student gave none.
std::string AskForAnswer(Dialogs& dialogs) {
  std::string answer;
  dialogs.InputBox("Tab to OK/Cancel, CR to accept.", "Answer = ", answer, static_cast<int>(kMaxText));
  return answer;
}

void LogAttempt(LogSink& log, const std::string& answer) {
  log.LogLine(kAnswerHeader);
  log.LogLine(answer);
  log.LogLine(kAnswerEnd);
}

void AcceptAnswer(ExamState& state, LogSink& log, Dialogs& dialogs) {
  dialogs.MessageBox(MessageKind::Information, "Good Answer. Choose another question or Exit.");
  // Every line logged so far is already on disk, so the stop loses nothing.
  if (!state.KeepPlainFiles && !RenameToSolvedMarker(state.Store.QuestionFileName))
    StopProgram(0);
  log.LogLine(kCorrectAnswer);
  log.LogLine(kQuestionEnd);
  state.QuestionSolved = true;
}

// True when the answer matched an accepted answer and has been accepted.
bool GradeAnswer(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random, const std::string& answer) {
  const QuestionStore& store = state.Store;
  for (const std::string& line : store.OtherLines) {
    if (!HasPrefix(line, "A:")) continue;
    const std::string expected = line.substr(2);
    if (AnswerMatches(expected, answer, store.AnswerTolerance, store, random)) {
      AcceptAnswer(state, log, dialogs);
      return true;
    }
    if (state.PrecisionHintAllowed &&
        AnswerMatches(expected, answer, kPrecisionHintFactor * store.AnswerTolerance, store, random)) {
      state.PrecisionHintAllowed = false;
      dialogs.MessageBox(MessageKind::Information, "Your answer may be correct. Try higher precision.");
    }
  }
  return false;
}

}  // namespace

void AnswerQuestion(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random) {
  std::string answer;
  do {
    state.QuestionSolved = false;
    const std::string typed = AskForAnswer(dialogs);
    if (typed.empty()) return;
    LogAttempt(log, typed);
    answer = UpperCaseText(typed);
  } while (!AnswerPreCheck(answer, state.Store, dialogs));
  if (!GradeAnswer(state, log, dialogs, random, answer)) OfferErrorHints(state, log, dialogs, random, answer);
}
