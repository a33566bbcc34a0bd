#pragma once

#include <string>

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
