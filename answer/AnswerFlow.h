#pragma once

#include <string>

class Dialogs;
class LogSink;
class RandomSource;
struct ExamState;

void AnswerQuestion(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random);
void ShowHelp(ExamState& state, LogSink& log, Dialogs& dialogs);
void OfferErrorHints(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random,
                     const std::string& upperCasedAnswer);
