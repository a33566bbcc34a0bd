// convert_driver startup|exit: the application's conversion in the current
// directory, messages on standard error.
#include <cstring>

#include "codec/FileSetConversion.h"
#include "shell/ConsoleDialogs.h"

int main(int argc, char** argv) {
  ConsoleDialogs dialogs;
  if (argc == 2 && std::strcmp(argv[1], "startup") == 0) {
    ConvertAtStartUp(dialogs);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "exit") == 0) {
    ConvertAtExit(dialogs);
    return 0;
  }
  return 64;
}
