#pragma once

#include <string>

class Dialogs;
class GradeLog;
class Clock;

// Asks until a valid last name is given, opens NAME.GD$ and writes the
// opening line; returns the name.
std::string SignIn(Dialogs& dialogs, GradeLog& log, const Clock& clock);
