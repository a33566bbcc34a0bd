#include <cstdio>
#include <string>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "expr/Evaluator.h"
#include "shell/ConsoleDialogs.h"

namespace {

constexpr const char* kEvalUsage = "exam-admin eval [--] EXPR";

// What the position means, in words; the line on standard output stays as the engine gives it.
std::string ErrorInWords(const Evaluation& e) {
  const std::string position = " at position " + std::to_string(e.ErrorPosition);
  if (e.Fault)
    return "Arithmetic fault" + position +
           ": division by zero, a result out of range, or an argument outside a function's domain.";
  return "Syntax error" + position + ".";
}

}  // namespace

int RunEval(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 1, kEvalUsage);
  if (call.exitCode) return *call.exitCode;
  // The factorial's console lines, if any, are written during the evaluation.
  const Evaluation e = Evaluate(call.operands.front());
  std::printf("%.15g\t%d\t", e.Value, e.ErrorPosition);
  std::fwrite(e.Status.data(), 1, e.Status.size(), stdout);
  std::fputc('\n', stdout);
  if (e.ErrorPosition == 0) return 0;
  std::fflush(stdout);
  ConsoleDialogs dialogs;
  dialogs.MessageBox(MessageKind::Error, ErrorInWords(e));
  return 1;
}
