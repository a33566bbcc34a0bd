#include <memory>

#include "exam/FatalStop.h"
#include "shell/ui/ExamApp.h"
#include "textutil/Clock.h"
#include "tv/terminal/CursesBackend.h"
#include "tv/terminal/TerminalGuard.h"

int main() {
  // The built-in upper-casing table needs no preparing; Ctrl-C and Ctrl-Break
  // are ordinary keys of the terminal in raw mode.
  static const SystemClock clock;
  // A stop with an error number gives the terminal back first.
  SetTerminalRestoreHook(&TerminalGuard::restore);
  auto app = std::make_unique<TExamApp>(makeCursesBackend(), clock);
  app->run();
  app->done();
  return 0;
}
