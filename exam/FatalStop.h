#pragma once

#include <string>

// A stop "with the I/O error number as exit code": the terminal is given back
// (through the hook the screen installed) and the process ends at once,
// without the shutdown sequence.
using TerminalRestoreHook = void (*)();
void SetTerminalRestoreHook(TerminalRestoreHook hook);
void RestoreTerminal();
[[noreturn]] void StopProgram(int exitCode);
// The same stop with one sentence on standard error, once the terminal is back.
[[noreturn]] void StopProgramSaying(const std::string& sentence, int exitCode);
