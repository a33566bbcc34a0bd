#pragma once

class Dialogs;
class LogSink;
class RandomSource;
struct ExamState;

inline constexpr int kQuestionHistoryId = 100;

void ChooseQuestion(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random);
// Resets the variables and the precision notice, clears the store and chooses
// again; the caller opens the new question window afterwards.
void NewQuestion(ExamState& state, LogSink& log, Dialogs& dialogs, RandomSource& random);
