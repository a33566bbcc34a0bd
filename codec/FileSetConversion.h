#pragma once

#include <string>

class Dialogs;

// One of "*.DON", "*.QSN", "*.GD$", "*.GDX", "*.QSX", over the current directory.
void ConvertFileSet(const std::string& pattern, Dialogs& dialogs);

// The application's two conversions (the caller checks kKeepPlainFiles):
// at start-up the logs, then the questions are decoded, never over a plain
// file already there; at exit the solved markers become questions again and
// the logs, then the questions are encoded and their plain files deleted.
void ConvertAtStartUp(Dialogs& dialogs);
void ConvertAtExit(Dialogs& dialogs);
