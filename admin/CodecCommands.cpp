#include <string>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "codec/EncodedFile.h"
#include "shell/ConsoleDialogs.h"

namespace {

constexpr char kEncodeUsage[] = "exam-admin encode FILE EXT   (writes FILE's encoded copy, e.g. PROB1.QSN .QSX)";
constexpr char kDecodeUsage[] = "exam-admin decode FILE   (restores the file named in FILE's header)";

int ExitCode(bool completed) { return completed ? 0 : 1; }

}  // namespace

int RunEncode(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 2, kEncodeUsage);
  if (call.exitCode) return *call.exitCode;
  ConsoleDialogs dialogs;
  return ExitCode(EncodeFile(call.operands[0], call.operands[1], dialogs));
}

int RunDecode(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 1, kDecodeUsage);
  if (call.exitCode) return *call.exitCode;
  ConsoleDialogs dialogs;
  return ExitCode(DecodeFile(call.operands[0], dialogs));
}
