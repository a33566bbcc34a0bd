#pragma once

#include <string>

class Dialogs;

// Both work in the current directory and report their own errors through
// `dialogs`; the result tells whether the call completed (true) or was abandoned.
bool EncodeFile(const std::string& plainName, const std::string& encodedExtension, Dialogs& dialogs);
bool DecodeFile(const std::string& encodedName, Dialogs& dialogs);
