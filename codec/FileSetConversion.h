#pragma once

#include <string>

class Dialogs;

// One of "*.DON", "*.QSN", "*.GD$", "*.GDX", "*.QSX", over the current directory.
void ConvertFileSet(const std::string& pattern, Dialogs& dialogs);
