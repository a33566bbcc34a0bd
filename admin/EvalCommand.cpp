#include <cstdio>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "expr/Evaluator.h"

namespace {

constexpr const char* kEvalUsage = "exam-admin eval [--] EXPR";

}  // namespace

int RunEval(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 1, kEvalUsage);
  if (call.exitCode) return *call.exitCode;
  // The factorial's console lines, if any, are written during the evaluation.
  const Evaluation e = Evaluate(call.operands.front());
  std::printf("%.15g\t%d\t", e.Value, e.ErrorPosition);
  std::fwrite(e.Status.data(), 1, e.Status.size(), stdout);
  std::fputc('\n', stdout);
  return e.ErrorPosition == 0 ? 0 : 1;
}
