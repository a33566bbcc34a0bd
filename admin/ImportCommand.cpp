#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "admin/FindingText.h"
#include "admin/MoodleXmlReader.h"
#include "admin/QuestionCheck.h"
#include "admin/QuestionImport.h"
#include "fileio/DirectoryListing.h"
#include "fileio/DirectorySync.h"
#include "fileio/FileIo.h"
#include "fileio/RenameWithoutReplacing.h"
#include "fileio/UniqueFd.h"
#include "fileio/Wildcard.h"
#include "textutil/Cp437.h"
#include "textutil/Random.h"
#include "textutil/Text.h"

namespace {

constexpr char kImportUsage[] =
    "exam-admin import [-o DIR] [--draws N] [--seed S] FILE.xml...   (writes a question file into DIR, the current "
    "directory if not given, for each calculated and numerical question of the learning platform's XML files; "
    "each file is checked at N draws, 200 if not given; exit 0 done, 65 an XML file refused, 66 a file unreadable, "
    "73 a file cannot be created)";
constexpr int kDefaultDraws = 200;
constexpr int kMostDraws = 100000;
constexpr int kMostRemedies = 20;
constexpr std::size_t kNameLength = 8;
constexpr mode_t kFileMode = 0666;

struct ImportCall {
  std::string Directory = ".";
  int Draws = kDefaultDraws;
  std::uint32_t Seed = 0;
  std::vector<std::string> Files;
};

// The call, or why it is wrong.
std::variant<ImportCall, std::string> ReadCall(const ParsedArgs& parsed) {
  if (parsed.operands.empty()) return std::string("missing operand");
  ImportCall call;
  call.Files = parsed.operands;
  call.Directory = parsed.Option("-o").value_or(call.Directory);
  if (call.Directory.empty()) return InvalidValue("-o", call.Directory, "a directory");
  if (const std::optional<std::string> text = parsed.Option("--draws")) {
    const std::optional<int> draws = WholeNumber(*text, 1, kMostDraws);
    if (!draws) return InvalidValue("--draws", *text, "a whole number from 1 to " + std::to_string(kMostDraws));
    call.Draws = *draws;
  }
  if (parsed.Option("--seed")) {
    const std::optional<std::uint32_t> seed = SeedOfCall(parsed);
    if (!seed) return InvalidSeed(parsed);
    call.Seed = *seed;
  }
  return call;
}

// The base of a file name from a question's name: its letters and digits in
// capitals (Latin letters with accents without them), at most 8.
std::string NameBase(const std::string& name) {
  // Latin-1 letters U+00C0..U+00FF without their accents; '-' drops one.
  static constexpr char kUnaccented[] = "AAAAAAACEEEEIIIIDNOOOOO-OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO-OUUUUYTY";
  std::string base;
  Utf8Decoder decoder;
  for (const char c : name) {
    if (base.size() == kNameLength) break;
    if (decoder.Feed(static_cast<std::uint8_t>(c)) != Utf8Decoder::Status::Done) continue;
    const char32_t u = decoder.Value();
    if (u < 0x80 && std::isalnum(static_cast<int>(u)) != 0) {
      base += static_cast<char>(std::toupper(static_cast<int>(u)));
    } else if (u >= 0xC0 && u <= 0xFF && kUnaccented[u - 0xC0] != '-') {
      base += kUnaccented[u - 0xC0];
    }
  }
  return base.empty() ? std::string("QUESTION") : base;
}

// The names the exam would take for a question of this directory: every
// stem of a .QSN, .QSX or .DON file, in capitals.
std::set<std::string> TakenNames(const std::string& directory) {
  std::set<std::string> taken;
  const auto entries = ListDirectory(directory, [](std::string_view name) {
    return MatchesWildcard("*.QSN", name) || MatchesWildcard("*.QSX", name) || MatchesWildcard("*.DON", name);
  });
  if (!entries) return taken;
  for (const DirectoryEntry& entry : *entries)
    taken.insert(FoldedName(std::filesystem::path(entry.Name).stem().string()));
  return taken;
}

// NAME, then NAME cut to make room for 2, 3...: "MOTIONS2".
std::string NumberedName(const std::string& base, int number) {
  if (number == 1) return base;
  const std::string digits = std::to_string(number);
  return base.substr(0, kNameLength - digits.size()) + digits;
}

std::string FileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += Cp437ToUtf8(line) + "\r\n";
  return text;
}

// Without the E1: line at `line` (1-based) and the E2 lines of its block.
void DropTypicalError(std::vector<std::string>& lines, int line) {
  auto first = lines.begin() + (line - 1);
  auto last = first + 1;
  while (last != lines.end() && last->rfind("E2", 0) == 0) ++last;
  lines.erase(first, last);
}

class ImportRun {
 public:
  explicit ImportRun(const ImportCall& call) : call_(call), taken_(TakenNames(call.Directory)) {
    // The mask is read by setting it, and set back at once.
    umask_ = umask(0);
    umask(umask_);
  }

  int Exit() const { return exit_; }
  void Worst(int code) { exit_ = std::max(exit_, code); }

  void ReadFile(const std::string& file) {
    // A refused file writes nothing: it is read through once before.
    const XmlReadResult first = ReadQuestionBank(file, [](const XmlTree&, int, bool) {});
    if (first.Status != XmlReadStatus::Read) return Report(file, first);
    std::string category;
    int written = 0;
    int skipped = 0;
    const XmlReadResult result = ReadQuestionBank(file, [&](const XmlTree& tree, int number, bool oversized) {
      const std::string type = XmlTree::Attribute(tree.Root(), "type");
      if (oversized) {
        std::printf("%s: question %d: refused, larger than %zu bytes of text or %zu elements\n", file.c_str(), number,
                    kMaxQuestionText, kMaxQuestionElements);
        ++skipped;
        return;
      }
      if (type == "category") {
        category = CategoryOf(tree);
        return;
      }
      ImportedQuestion question = ImportQuestion(tree, category, std::filesystem::path(file).filename().string());
      std::printf("%s: question %d \"%s\" (%s%s%s)", file.c_str(), number,
                  EscapeControlCharacters(question.Name).c_str(), EscapeControlCharacters(question.Type).c_str(),
                  category.empty() ? "" : ", ", EscapeControlCharacters(category).c_str());
      if (!question.Importable) {
        std::printf(": skipped, %s\n", EscapeControlCharacters(question.Skipped).c_str());
        ++skipped;
        return;
      }
      if (Write(question)) {
        ++written;
      } else {
        ++skipped;
      }
    });
    if (result.Status != XmlReadStatus::Read) Report(file, result);
    if (result.OversizedQuestions > 0) Worst(kDataExit);
    std::printf("%s: %d question file%s written, %d question%s skipped\n", file.c_str(), written,
                written == 1 ? "" : "s", skipped, skipped == 1 ? "" : "s");
  }

 private:
  void Report(const std::string& file, const XmlReadResult& result) {
    const bool unreadable = result.Status == XmlReadStatus::Unreadable;
    std::fprintf(stderr, "error: %s: %s%s\n", file.c_str(),
                 unreadable ? "" : "refused, nothing written: ", result.Message.c_str());
    Worst(unreadable ? kNoInputExit : kDataExit);
  }

  std::string Path(const std::string& name) const { return call_.Directory + "/" + name; }

  // A temporary that can't be removed is named, so that the author can remove it.
  static void Discard(const std::string& temporary) {
    if (!RemoveFile(temporary))
      std::fprintf(stderr, "exam-admin: can't remove %s: %s\n", temporary.c_str(), std::strerror(errno));
  }

  // Written to a temporary file, checked there, then moved to its name.
  bool Write(ImportedQuestion& question) {
    std::string temporary = Path(".import-XXXXXX");
    const UniqueFd fd(mkstemp(temporary.data()));
    if (!fd.valid()) return CannotCreate(temporary);
    // mkstemp makes it private; a question file is read by the exam's users.
    if (fchmod(fd.get(), kFileMode & ~umask_) != 0) {
      Discard(temporary);
      return CannotCreate(temporary);
    }
    std::vector<Finding> findings;
    std::vector<std::string> dropped;
    for (int remedy = 0;; ++remedy) {
      if (ftruncate(fd.get(), 0) != 0 || lseek(fd.get(), 0, SEEK_SET) != 0 ||
          !WriteAll(fd.get(), FileText(question.Lines))) {
        Discard(temporary);
        return CannotCreate(temporary);
      }
      Random random(call_.Seed);
      std::optional<std::vector<Finding>> checked = CheckQuestionFile(temporary, call_.Draws, random);
      if (!checked) {
        Discard(temporary);
        return CannotCreate(temporary);
      }
      findings = std::move(*checked);
      const auto error =
          std::find_if(findings.begin(), findings.end(), [](const Finding& f) { return f.Level == Severity::Error; });
      if (error == findings.end()) break;
      const bool typicalError = error->Code == "hint-equals-answer" && error->Line >= 1 &&
                                static_cast<std::size_t>(error->Line) <= question.Lines.size() &&
                                question.Lines[static_cast<std::size_t>(error->Line - 1)].rfind("E1:", 0) == 0;
      if (!typicalError || remedy == kMostRemedies) {
        Discard(temporary);
        std::printf(": skipped, the exam's check finds an error\n");
        PrintListing(question.Listing);
        for (const Finding& f : findings)
          std::printf("  check: %s\n", Cp437ToUtf8(FindingLine("(not written)", f, call_.Draws)).c_str());
        return false;
      }
      dropped.push_back(Cp437ToUtf8(question.Lines[static_cast<std::size_t>(error->Line - 1)]));
      DropTypicalError(question.Lines, error->Line);
    }
    for (const std::string& line : dropped)
      question.Listing.Lost.push_back("the typical error \"" + line + "\": it equals an accepted answer at some draws");
    const std::string base = NameBase(question.Name);
    std::string written;
    for (int number = 1;; ++number) {
      const std::string name = NumberedName(base, number);
      // A name is tried once in a run: taken, refused or failed alike.
      if (!taken_.insert(name).second) continue;
      if (MoveWithoutReplacing(temporary, Path(name + ".QSN"))) {
        written = name + ".QSN";
        std::printf(" -> %s\n", written.c_str());
        break;
      }
      if (errno != EEXIST) {
        Discard(temporary);
        return CannotCreate(Path(name + ".QSN"));
      }
    }
    PrintListing(question.Listing);
    for (const Finding& f : findings)
      std::printf("  check: %s\n", Cp437ToUtf8(FindingLine(written, f, call_.Draws)).c_str());
    std::printf("  check: %s\n", FindingSummary(written, findings, call_.Draws).c_str());
    return true;
  }

  static void PrintListing(const ImportListing& listing) {
    for (const std::string& line : listing.Kept) std::printf("  kept: %s\n", EscapeControlCharacters(line).c_str());
    for (const std::string& line : listing.Approximated)
      std::printf("  approximated: %s\n", EscapeControlCharacters(line).c_str());
    for (const std::string& line : listing.Lost) std::printf("  lost: %s\n", EscapeControlCharacters(line).c_str());
  }

  bool CannotCreate(const std::string& path) {
    std::printf("\n");
    std::fprintf(stderr, "error: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    Worst(kCantCreateExit);
    return false;
  }

  const ImportCall& call_;
  std::set<std::string> taken_;
  mode_t umask_ = 0;
  int exit_ = 0;
};

}  // namespace

int RunImport(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {"-o", "--draws", "--seed"});
  if (!parsed) return UsageError(kImportUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kImportUsage)) return *answered;
  const std::variant<ImportCall, std::string> read = ReadCall(*parsed);
  if (const auto* reason = std::get_if<std::string>(&read)) return UsageError(kImportUsage, *reason);
  const ImportCall* call = &std::get<ImportCall>(read);
  if (mkdir(call->Directory.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "error: cannot create %s: %s\n", call->Directory.c_str(), std::strerror(errno));
    return kCantCreateExit;
  }
  ImportRun run(*call);
  for (const std::string& file : call->Files) run.ReadFile(file);
  // The new names reach the disk together.
  if (!SyncDirectoryOf(call->Directory + "/.")) {
    std::fprintf(stderr, "error: cannot sync %s: %s\n", call->Directory.c_str(), std::strerror(errno));
    run.Worst(kIoErrorExit);
  }
  return run.Exit();
}
