/*
 * Runs the DOS shell command against small scripts that stand in for the user's shell. The fixture
 * clears COMSPEC and SHELL, and a test sets them to choose what is started. The script leaves its
 * trace in the file "ran", which the test reads back beside the captured standard output.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "shell/CommandInterpreter.h"
#include "tests/support/TempDir.h"

namespace {

// The interpreter records its arguments, then sends the exam the keyboard's signals.
void WriteInterpreter(const TempDir& dir, const std::string& name) {
  // $# records the number of arguments. The signals go to the script's parent, so the test process
  // would die here if they were not ignored during the run. The first echo overwrites "ran", so a
  // second run leaves no trace of the first.
  dir.Write(name, "#!/bin/sh\necho \"" + name + " $#\" > ran\nkill -INT $PPID\nkill -QUIT $PPID\necho back >> ran\n");
  chmod(name.c_str(), 0755);
}

class CommandInterpreterTest : public ::testing::Test {
 protected:
  CommandInterpreterTest() {
    for (const char* variable : {"COMSPEC", "SHELL"}) {
      const char* value = std::getenv(variable);
      // The value is copied into a string before unsetenv, which may invalidate getenv's pointer.
      // A variable that was not set is not saved, so the destructor leaves it unset.
      if (value != nullptr) saved_.emplace_back(variable, value);
      unsetenv(variable);
    }
  }
  ~CommandInterpreterTest() override {
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    for (const auto& [variable, value] : saved_) setenv(variable.c_str(), value.c_str(), 1);
  }
  std::string Run() {
    ::testing::internal::CaptureStdout();
    RunCommandInterpreter();
    return ::testing::internal::GetCapturedStdout();
  }

  TempDir dir_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(CommandInterpreterTest, RunsComspecElseShellWithNoArgumentsIgnoringCtrlC) {
  WriteInterpreter(dir_, "comspec.sh");
  WriteInterpreter(dir_, "shell.sh");
  setenv("SHELL", (dir_.Path() / "shell.sh").c_str(), 1);
  setenv("COMSPEC", (dir_.Path() / "comspec.sh").c_str(), 1);
  EXPECT_EQ(Run(), "Type EXIT to return...\n");
  EXPECT_EQ(dir_.Read("ran"), "comspec.sh 0\nback\n");
  unsetenv("COMSPEC");
  Run();
  EXPECT_EQ(dir_.Read("ran"), "shell.sh 0\nback\n");

  // With a null new action, sigaction only reads the current one: both signals must be back at
  // their default.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  sigaction(SIGQUIT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(CommandInterpreterTest, AnInterpreterThatCannotStartIsNotReported) {
  setenv("COMSPEC", (dir_.Path() / "no-such-shell").c_str(), 1);
  EXPECT_EQ(Run(), "Type EXIT to return...\n");
}

}  // namespace
