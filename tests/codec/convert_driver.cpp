// convert_driver startup [NAME] | exit: the application's conversion in the
// current directory, messages on standard error. With NAME, the start-up
// also decodes NAME.GD$ as the sign-in does.
#include <cstring>

#include "codec/FileSetConversion.h"
#include "shell/ConsoleDialogs.h"

int main(int argc, char** argv) {
  ConsoleDialogs dialogs;
  if (argc >= 2 && argc <= 3 && std::strcmp(argv[1], "startup") == 0) {
    DeferredLogs deferred = ConvertAtStartUp(dialogs);
    if (argc == 3) deferred.Decode(std::string(argv[2]) + ".GD$", dialogs);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "exit") == 0) {
    ConvertAtExit(dialogs);
    return 0;
  }
  return 64;
}
