#pragma once

#include <functional>
#include <string>

class Dialogs;
struct SettingsRecord;

// The commands only the proctor may use, behind the password of `record`
// (the program's own ProgramSettingsRecord in the exam).

// cmDosShell: the password prompt, then `runShell` or, for "OLD/NEW", a password change.
void DosShellCommand(Dialogs& dialogs, SettingsRecord& record, const std::function<void()>& runShell);
// cmDebug: the password prompt, then ShowAnswer of the question's last "A:" line.
void DebugCommand(Dialogs& dialogs, const SettingsRecord& record, const std::string& answerLine);

void ShowAnswer(Dialogs& dialogs, const std::string& answerLine);
// Rewrites the record inside KOR0301.EXE of the current directory: an error
// box when the file can't be reached, a stop when it fails after that.
void WriteSettingsRecord(Dialogs& dialogs, const SettingsRecord& record);
