#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "admin/FindingText.h"
#include "admin/JsonText.h"
#include "admin/QuestionCheck.h"
#include "admin/StandardInputCopy.h"
#include "textutil/Random.h"

namespace {

constexpr char kCheckUsage[] =
    "exam-admin check [--draws N] [--seed S] [--json] FILE...   (loads each question at N draws, 1000 if not "
    "given, and reports its faults; exit 0 no error, 1 an error found, 66 a file unreadable)";
constexpr int kDefaultDraws = 1000;
constexpr int kMostDraws = 1000000;
constexpr int kErrorFoundExit = 1;

struct CheckCall {
  int Draws = kDefaultDraws;
  std::uint32_t Seed = 0;
  bool Json = false;
  std::vector<std::string> Files;
};

// The call, or why it is wrong.
std::variant<CheckCall, std::string> ReadCall(const ParsedArgs& parsed) {
  CheckCall call;
  call.Files = parsed.operands;
  call.Json = parsed.Option("--json").has_value();
  if (const std::optional<std::string> text = parsed.Option("--draws")) {
    const std::optional<int> draws = WholeNumber(*text, 1, kMostDraws);
    if (!draws) return InvalidValue("--draws", *text, "a whole number from 1 to " + std::to_string(kMostDraws));
    call.Draws = *draws;
  }
  const std::optional<std::uint32_t> seed = SeedOfCall(parsed);
  if (!seed) return InvalidSeed(parsed);
  call.Seed = *seed;
  return call;
}

std::string JsonFinding(const std::string& file, const Finding& finding) {
  char fraction[32] = "null";
  if (finding.Fraction) std::snprintf(fraction, sizeof fraction, "%.4f", *finding.Fraction);
  std::string fivePoints;
  if (finding.FivePointFraction) {
    char five[32];
    std::snprintf(five, sizeof five, "%.4f", *finding.FivePointFraction);
    fivePoints =
        std::string(R"(, "fraction_at_5_points": )") + five + R"(, "suggestion": )" + JsonString(finding.Suggestion);
  }
  const std::string line = finding.Line > 0 ? std::to_string(finding.Line) : std::string("null");
  return R"({"file": )" + JsonString(file) + R"(, "line": )" + line + R"(, "severity": ")" +
         SeverityName(finding.Level) + R"(", "code": ")" + finding.Code + R"(", "message": )" +
         JsonString(finding.Message) + R"(, "fraction": )" + fraction + fivePoints + "}";
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--draws", "--seed"}, {"--json"});
  if (!parsed) return UsageError(kCheckUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kCheckUsage)) return *answered;
  if (const std::optional<int> refused = RefuseOperandCount(*parsed, 1, SIZE_MAX, kCheckUsage)) return *refused;
  const std::variant<CheckCall, std::string> read = ReadCall(*parsed);
  if (const auto* reason = std::get_if<std::string>(&read)) return UsageError(kCheckUsage, *reason);
  const CheckCall* call = &std::get<CheckCall>(read);

  bool errorFound = false;
  bool unreadable = false;
  std::vector<std::string> json;
  StandardInputCopy standardInput;
  for (const std::string& file : call->Files) {
    Random random(call->Seed);
    const std::optional<std::vector<Finding>> findings =
        CheckQuestionFile(standardInput.PathFor(file), call->Draws, random, ~call->Seed);
    if (!findings) {
      std::fprintf(stderr, "error: Can't open file %s\n", file.c_str());
      unreadable = true;
      continue;
    }
    for (const Finding& finding : *findings) {
      errorFound = errorFound || finding.Level == Severity::Error;
      if (call->Json) {
        json.push_back(JsonFinding(file, finding));
      } else {
        std::printf("%s\n", FindingLine(file, finding, call->Draws).c_str());
      }
    }
    if (!call->Json) std::printf("%s\n", FindingSummary(file, *findings, call->Draws).c_str());
  }
  if (call->Json) {
    JsonListStream list(stdout, "");
    for (const std::string& item : json) list.Item(item);
    list.Close();
    std::putchar('\n');
  }
  if (unreadable) return kNoInputExit;
  return errorFound ? kErrorFoundExit : 0;
}
