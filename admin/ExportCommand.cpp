#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "admin/QuestionExport.h"
#include "fileio/ReplacementFile.h"
#include "questions/TextFileLines.h"
#include "textutil/Random.h"

namespace {

constexpr char kExportUsage[] =
    "exam-admin export [-o FILE.xml] [--seed S] FILE.QSN...   (writes the question files as the learning platform's "
    "XML, to standard output if no FILE is given; each variable's 100 values are drawn from seed S; exit 0 done, 66 a "
    "file unreadable, 73 FILE cannot be created)";

void PrintListing(const std::string& file, const ExportedQuestion& question) {
  if (question.Exported) {
    std::fprintf(stderr, "info: %s: exported\n", file.c_str());
  } else {
    std::fprintf(stderr, "warning: %s: skipped, %s\n", file.c_str(), question.Skipped.c_str());
  }
  if (question.Exported) {
    for (const std::string& line : question.Kept) std::fprintf(stderr, "  kept: %s\n", line.c_str());
    for (const std::string& line : question.Approximated) std::fprintf(stderr, "  approximated: %s\n", line.c_str());
  }
  for (const std::string& line : question.Lost) std::fprintf(stderr, "  lost: %s\n", line.c_str());
}

// A standard output that fails is main's to tell, with the reason.
bool WriteOut(const std::string& xml, const std::optional<std::string>& output) {
  if (!output) {
    std::fwrite(xml.data(), 1, xml.size(), stdout);
    return true;
  }
  ReplacementFile file(*output);
  if (!file.IsOpen() || !file.Write(xml) || file.Commit() != ReplacementFile::Outcome::Committed) {
    std::fprintf(stderr, "error: cannot create %s: %s\n", output->c_str(), std::strerror(file.Error()));
    return false;
  }
  return true;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {"-o", "--seed"});
  if (!parsed) return UsageError(kExportUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kExportUsage)) return *answered;
  if (const std::optional<int> refused = RefuseOperandCount(*parsed, 1, SIZE_MAX, kExportUsage)) return *refused;
  const std::optional<std::uint32_t> seed = SeedOfCall(*parsed);
  if (!seed) return UsageError(kExportUsage, InvalidSeed(*parsed));
  std::optional<std::string> output;
  if (const std::optional<std::string> o = parsed->Option("-o"); o && *o != "-") output = o;

  Random random(*seed);
  int exit = 0;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (const std::string& file : parsed->operands) {
    const std::optional<std::vector<std::string>> lines =
        ReadTextFileLines(file, [](const std::string&) { return true; });
    if (!lines) {
      std::fprintf(stderr, "error: Can't open file %s\n", file.c_str());
      exit = kNoInputExit;
      continue;
    }
    const ExportedQuestion question = ExportQuestion(*lines, std::filesystem::path(file).stem().string(), random);
    PrintListing(file, question);
    if (question.Exported) xml += question.Xml;
  }
  xml += "</quiz>\n";
  if (!WriteOut(xml, output)) return kCantCreateExit;
  return exit;
}
