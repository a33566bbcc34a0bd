#pragma once

#include <cstddef>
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

// What an encoded file holds, decoded into memory: nothing is written and the
// header's name is not used.
struct DecodedBytes {
  enum class Status { Complete, Damaged, Unreadable };
  Status status = Status::Unreadable;
  std::string bytes;  // as far as the decoding got
  std::string fault;  // Damaged: the message DecodeFile would show
  std::size_t line = 0;  // Damaged: the encoded file's line where it stopped
};
DecodedBytes DecodeToMemory(int encodedFd);
