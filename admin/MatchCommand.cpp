#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "answer/AnswerCheck.h"
#include "answer/LetterPoints.h"
#include "questions/QuestionStore.h"
#include "shell/ConsoleDialogs.h"
#include "textutil/NumberText.h"
#include "textutil/Random.h"
#include "textutil/TextHelpers.h"

namespace {

constexpr char kMatchUsage[] =
    "exam-admin match [--letter L] [--tolerance T] [--seed N] [--points 'COUNT [LOW..HIGH] [AGREEING]'] [--] "
    "EXPECTED ANSWER   (exit 0 match, 1 no match, 2 pre-check failed)";
constexpr int kNoMatchExit = 1;
constexpr int kPreCheckFailedExit = 2;

// The store carries the answer letter and the tolerance, as a loaded question would.
struct MatchRequest {
  QuestionStore Store;
  std::uint32_t Seed = 0;
  std::string Expected;
  std::string Answer;
  std::optional<PointsLine> Points;  // as an "N:" line gives them
};

// The request, or why the call is wrong.
std::variant<MatchRequest, std::string> ReadRequest(const ParsedArgs& parsed) {
  MatchRequest request;
  request.Expected = parsed.operands[0];
  request.Answer = UpperCaseText(parsed.operands[1]);
  if (auto letter = parsed.options.find("--letter"); letter != parsed.options.end()) {
    if (letter->second.size() != 1) return InvalidValue("--letter", letter->second, "one letter");
    request.Store.AnswerLetterSet = true;
    request.Store.AnswerLetter = static_cast<char>(UpperCaseChar(static_cast<unsigned char>(letter->second[0])));
  }
  if (auto tolerance = parsed.options.find("--tolerance"); tolerance != parsed.options.end()) {
    const RealParse parse = TextToReal(tolerance->second);
    if (!parse.Ok) return InvalidValue("--tolerance", tolerance->second, "a number");
    request.Store.AnswerTolerance = parse.Value;
  }
  if (auto points = parsed.options.find("--points"); points != parsed.options.end()) {
    request.Points = ReadPointsLine(points->second);
    if (!request.Points) return InvalidValue("--points", points->second, "COUNT [LOW..HIGH] [AGREEING]");
  }
  const std::optional<std::uint32_t> seed = SeedOfCall(parsed);
  if (!seed) return InvalidSeed(parsed);
  request.Seed = *seed;
  return request;
}

// The comparison of an "N:" line; the letter's values that it used go to
// standard error.
bool MatchAtPoints(const MatchRequest& request, Dialogs& dialogs, RandomSource& random) {
  const QuestionStore& store = request.Store;
  const LetterRule rule{store.AnswerLetterSet, store.AnswerLetter, *request.Points};
  const PointComparison comparison =
      CompareAtPoints(request.Expected, request.Answer, store.AnswerTolerance, rule, random);
  if (!rule.LetterSet) return comparison.Matches;
  std::string points = comparison.FirstPoint;
  for (const std::string& point : comparison.FurtherPoints) points += ", " + point;
  const std::size_t count = 1 + comparison.FurtherPoints.size();
  dialogs.MessageBox(MessageKind::Information, std::string(1, rule.Letter) + " = " + points + " (" +
                                                   std::to_string(count) + (count == 1 ? " point)" : " points)"));
  if (comparison.FellBack)
    dialogs.MessageBox(MessageKind::Warning,
                       "Too few points where the expected answer evaluates: compared at the first point only.");
  return comparison.Matches;
}

}  // namespace

int RunMatch(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--letter", "--tolerance", "--seed", "--points"});
  if (!parsed) return UsageError(kMatchUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kMatchUsage)) return *answered;
  if (const std::optional<int> refused = RefuseOperandCount(*parsed, 2, 2, kMatchUsage)) return *refused;
  const std::variant<MatchRequest, std::string> read = ReadRequest(*parsed);
  if (const auto* reason = std::get_if<std::string>(&read)) return UsageError(kMatchUsage, *reason);
  const MatchRequest* request = &std::get<MatchRequest>(read);
  ConsoleDialogs dialogs;
  if (!AnswerPreCheck(request->Answer, request->Store, dialogs)) return kPreCheckFailedExit;
  Random random(request->Seed);
  const QuestionStore& store = request->Store;
  const bool matches = request->Points
                           ? MatchAtPoints(*request, dialogs, random)
                           : AnswerMatches(request->Expected, request->Answer, store.AnswerTolerance, store, random);
  std::puts(matches ? "match" : "no match");
  return matches ? 0 : kNoMatchExit;
}
