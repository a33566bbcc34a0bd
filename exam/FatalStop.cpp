#include "exam/FatalStop.h"

#include <cstdio>
#include <cstdlib>

namespace {

TerminalRestoreHook restoreHook = nullptr;

}  // namespace

void SetTerminalRestoreHook(TerminalRestoreHook hook) { restoreHook = hook; }

void RestoreTerminal() {
  // Taken first so that a stop from inside the hook cannot run it twice.
  const TerminalRestoreHook hook = restoreHook;
  restoreHook = nullptr;
  if (hook != nullptr) hook();
}

void StopProgram(int exitCode) {
  RestoreTerminal();
  // _Exit: no static destructors or exit handlers, so no part of the shutdown runs.
  std::_Exit(exitCode);
}

void StopProgramSaying(const std::string& sentence, int exitCode) {
  RestoreTerminal();
  std::fprintf(stderr, "%s\n", sentence.c_str());
  StopProgram(exitCode);
}
