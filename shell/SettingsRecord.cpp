#include "shell/SettingsRecord.h"

// A section of its own, so that a password change can find these bytes in
// the executable file by the section's name.
__attribute__((section(".exam_settings"), used)) constinit SettingsRecord ProgramSettingsRecord;
