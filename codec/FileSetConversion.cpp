#include "codec/FileSetConversion.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "codec/EncodedFile.h"
#include "codec/FileNames.h"
#include "fileio/FileIo.h"
#include "fileio/RenameWithoutReplacing.h"
#include "fileio/ReplacementFile.h"
#include "fileio/SameContent.h"
#include "fileio/Wildcard.h"
#include "exam/Dialogs.h"
#include "textutil/Text.h"

namespace {

constexpr std::size_t kMessageLimit = 80;

void Report(Dialogs& dialogs, const std::string& text) {
  dialogs.MessageBox(MessageKind::Error, LimitText(text, kMessageLimit));
}

// A marker whose question name is taken (a run that ended without its exit
// conversion, and a start-up that decoded the question again): a marker with
// the same text is a spare copy and goes; any other stays, so nothing is lost.
void RestoreQuestionName(const std::string& markerName, Dialogs& dialogs) {
  const std::string questionName = WithExtension(markerName, ".QSN");
  if (RenameWithoutReplacing(markerName, questionName)) return;
  if (errno != EEXIST) return;
  if (HaveSameContent(markerName, questionName))
    RemoveFile(markerName);
  else
    Report(dialogs, "File name taken: " + questionName);
}

// Encodes every listed file, then deletes those whose encoding completed. A
// second file that would share an encoded name isn't encoded over the first.
void EncodeAndDelete(const std::vector<std::string>& names, const std::string& encodedExtension, Dialogs& dialogs) {
  std::set<std::string> written;
  std::vector<std::string> completed;
  for (const std::string& name : names) {
    const std::string encodedName = EncodedNameFor(name, encodedExtension);
    if (written.count(encodedName)) {
      Report(dialogs, "File name taken: " + encodedName);
      continue;
    }
    if (!EncodeFile(name, encodedExtension, dialogs)) continue;
    written.insert(encodedName);
    completed.push_back(name);
  }
  for (const std::string& name : completed) RemoveFile(name);
}

std::string ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An encoded file that did not decode whole would be replaced at exit by the
// encoding of what was decoded; its undecoded rest is kept in a copy
// ("NAME.GDX.BAD", then ".BAD2"...) that no pattern takes up.
void KeepDamagedCopy(const std::string& encodedName) {
  const std::string content = ReadWhole(encodedName);
  for (int n = 1; n < 1000; ++n) {
    const std::string copyName = encodedName + ".BAD" + (n == 1 ? "" : std::to_string(n));
    if (access(copyName.c_str(), F_OK) == 0) {
      if (ReadWhole(copyName) == content) return;
      continue;
    }
    ReplacementFile copy(copyName);
    if (copy.IsOpen() && copy.Write(content)) copy.Commit(ReplacementFile::Existing::Keep);
    return;
  }
}

}  // namespace

void ConvertFileSet(const std::string& pattern, Dialogs& dialogs) {
  const std::vector<std::string> names = ListMatchingFiles(".", pattern);
  if (pattern == "*.DON") {
    for (const std::string& name : names) RestoreQuestionName(name, dialogs);
  } else if (pattern == "*.QSN") {
    EncodeAndDelete(names, ".QSX", dialogs);
  } else if (pattern == "*.GD$") {
    EncodeAndDelete(names, ".GDX", dialogs);
  } else if (pattern == "*.GDX" || pattern == "*.QSX") {
    for (const std::string& name : names)
      if (!DecodeFile(name, dialogs, ExistingPlainFile::Keep)) KeepDamagedCopy(name);
  }
}

void ConvertAtStartUp(Dialogs& dialogs) {
  RemoveLeftoverTemporaryFiles();
  ConvertFileSet("*.GDX", dialogs);
  ConvertFileSet("*.QSX", dialogs);
}

void ConvertAtExit(Dialogs& dialogs) {
  ConvertFileSet("*.DON", dialogs);
  ConvertFileSet("*.GD$", dialogs);
  ConvertFileSet("*.QSN", dialogs);
}
