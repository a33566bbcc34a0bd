#include <cstdio>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "expr/Evaluator.h"

namespace {

constexpr const char* kEvalUsage = "exam-admin eval [--] EXPR";

}  // namespace

int RunEval(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {});
  if (!parsed) return UsageError(kEvalUsage);
  if (parsed->help) return PrintHelp(kEvalUsage);
  if (parsed->operands.size() != 1) return UsageError(kEvalUsage);
  // The factorial's console lines, if any, are written during the evaluation.
  const Evaluation e = Evaluate(parsed->operands.front());
  std::printf("%.15g\t%d\t", e.Value, e.ErrorPosition);
  std::fwrite(e.Status.data(), 1, e.Status.size(), stdout);
  std::fputc('\n', stdout);
  return e.ErrorPosition == 0 ? 0 : 1;
}
