#pragma once

#include <string>

class Dialogs;

// What DecodeFile does when the plain file named in the header exists.
enum class ExistingPlainFile {
  Replace,  // the decoded file replaces it
  Keep,     // it is left as it is and nothing is decoded
};

// Both work in the current directory and report their own errors through
// `dialogs`; the result tells whether the call completed (true) or was abandoned.
bool EncodeFile(const std::string& plainName, const std::string& encodedExtension, Dialogs& dialogs);
bool DecodeFile(const std::string& encodedName, Dialogs& dialogs,
                ExistingPlainFile existing = ExistingPlainFile::Replace);

// The encoded name of a plain file: its name up to the first "." followed by
// the extension (PROB1.QSN, ".QSX" -> PROB1.QSX).
std::string EncodedNameFor(const std::string& plainName, const std::string& encodedExtension);
