#pragma once

#include <cstdio>
#include <string>

class Dialogs;

// What DecodeFile does when the plain file named in the header exists.
enum class ExistingPlainFile {
  Replace,  // the decoded file replaces it
  Keep,     // it is left as it is and nothing is decoded
  Refuse,   // it is left as it is and the call is abandoned (CodecFailure::NameTaken)
};

// Why a call was abandoned, for callers that tell failures apart.
enum class CodecFailure {
  None,
  MissingInput,  // the file to read can't be opened
  BadData,       // a damaged or refused header or data line, a name that can't be carried
  CannotCreate,  // the output can't be created
  NameTaken,     // with ExistingPlainFile::Refuse: the plain file exists
  IoError,       // reading or writing failed midway
};

// True when the call completed.
struct CodecResult {
  CodecFailure Failure = CodecFailure::None;
  explicit operator bool() const { return Failure == CodecFailure::None; }
};

// These work in the current directory and report their own errors through
// `dialogs`, one message for an abandoned call.
CodecResult EncodeFile(const std::string& plainName, const std::string& encodedExtension, Dialogs& dialogs);
CodecResult DecodeFile(const std::string& encodedName, Dialogs& dialogs,
                       ExistingPlainFile existing = ExistingPlainFile::Replace);
// Decodes to `out` (standard output, say) instead of the file named in the
// header: no file is created or replaced.
CodecResult DecodeFileToStream(const std::string& encodedName, std::FILE* out, Dialogs& dialogs);

// The encoded name of a plain file: its name up to the first "." followed by
// the extension (PROB1.QSN, ".QSX" -> PROB1.QSX).
std::string EncodedNameFor(const std::string& plainName, const std::string& encodedExtension);
