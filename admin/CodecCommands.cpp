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
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {});
  if (!parsed) return UsageError(kEncodeUsage);
  if (parsed->help) return PrintHelp(kEncodeUsage);
  if (parsed->operands.size() != 2) return UsageError(kEncodeUsage);
  ConsoleDialogs dialogs;
  return ExitCode(EncodeFile(parsed->operands[0], parsed->operands[1], dialogs));
}

int RunDecode(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {});
  if (!parsed) return UsageError(kDecodeUsage);
  if (parsed->help) return PrintHelp(kDecodeUsage);
  if (parsed->operands.size() != 1) return UsageError(kDecodeUsage);
  ConsoleDialogs dialogs;
  return ExitCode(DecodeFile(parsed->operands[0], dialogs));
}
