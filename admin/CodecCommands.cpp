#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "codec/EncodedFile.h"
#include "fileio/DirectoryLock.h"
#include "shell/ConsoleDialogs.h"

namespace {

constexpr char kEncodeUsage[] = "exam-admin encode FILE EXT   (writes FILE's encoded copy, e.g. PROB1.QSN .QSX)";
constexpr char kDecodeUsage[] = "exam-admin decode FILE   (restores the file named in FILE's header)";

int ExitCode(bool completed) { return completed ? 0 : 1; }

// A call that writes into the current directory holds the exam's lock there;
// the exit code of a refusal, or nothing when the lock is held.
std::optional<int> RefuseUnlessLocked(const DirectoryLock& lock) {
  switch (lock.Result()) {
    case DirectoryLock::State::Held:
      return std::nullopt;
    case DirectoryLock::State::Busy:
      std::fputs("error: An exam is already running in this directory.\n", stderr);
      return kDirectoryBusyExit;
    case DirectoryLock::State::NotCreated:
      std::fprintf(stderr, "error: Can't create the lock file %s: %s\n", kLockFileName, std::strerror(lock.Error()));
      return kLockFileNotCreatedExit;
  }
  return kLockFileNotCreatedExit;
}

}  // namespace

int RunEncode(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 2, kEncodeUsage);
  if (call.exitCode) return *call.exitCode;
  const DirectoryLock lock;
  if (const std::optional<int> refused = RefuseUnlessLocked(lock)) return *refused;
  ConsoleDialogs dialogs;
  return ExitCode(EncodeFile(call.operands[0], call.operands[1], dialogs));
}

int RunDecode(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 1, kDecodeUsage);
  if (call.exitCode) return *call.exitCode;
  const DirectoryLock lock;
  if (const std::optional<int> refused = RefuseUnlessLocked(lock)) return *refused;
  ConsoleDialogs dialogs;
  return ExitCode(DecodeFile(call.operands[0], dialogs));
}
