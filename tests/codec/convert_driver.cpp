// The application's conversion in the current directory, messages on
// standard error:
//   convert_driver startup [NAME]    the start-up; with NAME also NAME's log, as its sign-in does
//   convert_driver session NAME TEXT  the start-up, NAME's sign-in and one log line TEXT
//   convert_driver exit
#include <cstring>
#include <string>

#include "codec/FileSetConversion.h"
#include "shell/ConsoleDialogs.h"
#include "shell/GradeLog.h"
#include "textutil/Clock.h"

int main(int argc, char** argv) {
  ConsoleDialogs dialogs;
  const std::string step = argc >= 2 ? argv[1] : "";
  if ((step == "startup" && argc <= 3) || (step == "session" && argc == 4)) {
    DeferredLogs deferred = ConvertAtStartUp(dialogs);
    if (argc == 2) return 0;
    const std::string logName = std::string(argv[2]) + ".GD$";
    deferred.Decode(logName, dialogs);
    if (step == "session") {
      const SystemClock clock;
      GradeLog log(dialogs, clock);
      log.Open(logName);
      log.LogLine(argv[3]);
      log.Close();
    }
    return 0;
  }
  if (step == "exit" && argc == 2) {
    ConvertAtExit(dialogs);
    return 0;
  }
  return 64;
}
