#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "shell/PasswordDigest.h"
#include "shell/SecretText.h"
#include "shell/SettingsRecordFile.h"

namespace {

constexpr const char* kSetPasswordUsage = "exam-admin set-password [--] EXE";
constexpr std::size_t kMaxPassword = 8;  // what the exam's change dialog takes

termios savedTerminal;

void RestoreEchoAndLeave(int) {
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
  _exit(1);
}

// Turns echo off for its lifetime; Ctrl-C gives the echo back before leaving.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    active_ = true;
    signal(SIGINT, RestoreEchoAndLeave);
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    if (!active_) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    signal(SIGINT, SIG_DFL);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  bool active_ = false;
};

// One line from standard input, byte by byte so that no buffer keeps a copy.
// False at the end of input before any line.
bool ReadLine(SecretText& line) {
  line.Text().clear();
  bool any = false;
  for (;;) {
    char c = 0;
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return any;
    any = true;
    if (c == '\n') break;
    if (line.Text().size() < kMaxText) line.Text().push_back(c);
  }
  if (!line.Text().empty() && line.Text().back() == '\r') line.Text().pop_back();
  return true;
}

bool AskTwice(SecretText& password) {
  const EchoOff echoOff;
  std::fputs("New proctor password: ", stderr);
  const bool first = ReadLine(password);
  std::fputs("\nType it again: ", stderr);
  SecretText again;
  const bool second = first && ReadLine(again);
  std::fputs("\n", stderr);
  if (!second) return false;
  if (again.Text() != password.Text()) {
    std::fputs("error: The two passwords differ.\n", stderr);
    return false;
  }
  return true;
}

bool ReadNewPassword(SecretText& password) {
  if (isatty(STDIN_FILENO)) return AskTwice(password);
  if (ReadLine(password)) return true;
  std::fputs("error: No password given.\n", stderr);
  return false;
}

// The exam maps what is typed to code page 437, so only ASCII is typed the
// same in both; a "/" would make the exam's prompt read a password change.
bool UsableAtThePrompt(const std::string& password) {
  if (password.size() > kMaxPassword) {
    std::fputs("error: A proctor password has at most 8 characters.\n", stderr);
    return false;
  }
  for (const char c : password) {
    if (c >= ' ' && c <= '~' && c != '/') continue;
    std::fputs("error: Use letters, digits and punctuation other than \"/\" only.\n", stderr);
    return false;
  }
  return true;
}

int Unable() {
  std::fputs("error: Unable to change password on default disk drive.\n", stderr);
  return 1;
}

}  // namespace

int RunSetPassword(const std::vector<std::string>& args) {
  const OperandCall call = ParseOperands(args, 1, kSetPasswordUsage);
  if (call.exitCode) return *call.exitCode;
  const std::string& executable = call.operands.front();

  std::optional<SettingsRecord> record = ReadSettingsRecordFile(executable);
  if (!record) return Unable();
  SecretText password;
  if (!ReadNewPassword(password) || !UsableAtThePrompt(password.Text())) return 1;
  if (!SetProctorPassword(*record, password.Text())) {
    std::fputs("error: Not enough memory available to complete operation.\n", stderr);
    return 1;
  }
  const RecordWriteOutcome outcome = WriteSettingsRecordFile(executable, *record);
  switch (outcome.Outcome) {
    case RecordWriteOutcome::Result::Written:
      return 0;
    case RecordWriteOutcome::Result::Unreachable:
      return Unable();
    case RecordWriteOutcome::Result::Failed:
      std::fprintf(stderr, "error: %s: %s\n", executable.c_str(), std::strerror(outcome.Error));
      return 1;
  }
  return 1;
}
