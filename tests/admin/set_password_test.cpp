// exam-admin set-password, run as a process on a copy of this test program,
// which carries the settings record section as the exam does.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/PasswordDigest.h"
#include "shell/ProctorFunctions.h"
#include "shell/SettingsRecord.h"
#include "shell/SettingsRecordFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kUnable[] = "error: Unable to change password on default disk drive.\n";

struct ProcessRun {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Letters of both cases, made at run time so that they stand nowhere in this program.
std::string RandomPassword() {
  std::random_device random;
  std::string password;
  for (int i = 0; i < 8; ++i) password += static_cast<char>((i % 2 ? 'a' : 'A') + random() % 26);
  return password;
}

class SetPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("EXAM_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "EXAM_BUILD_DIR not set";
    admin_ = fs::path(build) / "admin" / "exam-admin";
    ASSERT_TRUE(fs::exists(admin_)) << admin_;
    ASSERT_EQ(ProgramSettingsRecord.DigestLength, 0);
    fs::copy_file("/proc/self/exe", kExamExecutableName);
  }

  // Runs exam-admin with `input` as its standard input (a file, so not a terminal).
  ProcessRun Admin(const std::vector<std::string>& words, const std::string& input = "") {
    dir_.Write("in", input);
    return Spawn(words, (dir_.Path() / "in").string());
  }

  ProcessRun Spawn(const std::vector<std::string>& words, const std::string& inputPath, int inputFd = -1) {
    const pid_t pid = Start(words, inputPath, inputFd);
    return pid < 0 ? ProcessRun{} : Finish(pid);
  }

  pid_t Start(const std::vector<std::string>& words, const std::string& inputPath, int inputFd) {
    std::vector<std::string> argv{admin_.string()};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const std::string outPath = (dir_.Path() / "out").string();
    const std::string errPath = (dir_.Path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    else
      posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }

  ProcessRun Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_.Path() / "out"), Slurp(dir_.Path() / "err")};
  }

  // Whether the exam's DOS shell prompt opens the shell for `typed`, with the file's record.
  bool ShellOpensFor(const std::string& typed, const std::string& path = kExamExecutableName) {
    std::optional<SettingsRecord> record = ReadSettingsRecordFile(path);
    if (!record) return false;
    ScriptedDialogs dialogs;
    dialogs.QueueInput(typed);
    bool opened = false;
    DosShellCommand(dialogs, *record, [&] { opened = true; });
    return opened;
  }

  TempDir dir_;
  fs::path admin_;
};

TEST_F(SetPasswordTest, ThePipedPasswordOpensTheExamsShellInAnyCase) {
  const std::string password = RandomPassword();
  EXPECT_FALSE(ShellOpensFor(password));
  const ProcessRun run = Admin({"set-password", kExamExecutableName}, password + "\n");
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  std::string lower = password;
  std::string upper = password;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& typed : {password, lower, upper}) EXPECT_TRUE(ShellOpensFor(typed)) << typed;
  EXPECT_FALSE(ShellOpensFor(password.substr(1)));
  EXPECT_FALSE(ShellOpensFor(""));

  const std::string file = Slurp(kExamExecutableName);
  for (const std::string& clear : {password, lower, upper}) EXPECT_EQ(file.find(clear), std::string::npos);
  const auto record = ReadSettingsRecordFile(kExamExecutableName);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Word[0], 3);
  for (std::size_t i = record->DigestLength; i < kDigestFieldSize; ++i) EXPECT_EQ(record->Digest[i], 0) << i;
}

TEST_F(SetPasswordTest, AnExecutableElsewhereIsChangedAloneAndCrLfIsALineEnd) {
  fs::create_directory("sub");
  fs::copy_file(kExamExecutableName, "sub/KOR0301.EXE");
  const std::string here = Slurp(kExamExecutableName);
  const ProcessRun run = Admin({"set-password", "--", "sub/KOR0301.EXE"}, "abc\r\n");
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_TRUE(ShellOpensFor("ABC", "sub/KOR0301.EXE"));
  EXPECT_EQ(Slurp(kExamExecutableName), here);
}

TEST_F(SetPasswordTest, RefusesWhatTheExamCouldNotUse) {
  struct Case {
    std::vector<std::string> words;
    std::string input;
    int exit;
    std::string err;
  };
  const Case cases[] = {
      {{"set-password", kExamExecutableName}, "abcdefghi\n", 1, "error: A proctor password has at most 8 characters.\n"},
      {{"set-password", kExamExecutableName}, "a/b\n", 1, "error: Use letters, digits and punctuation other than \"/\" only.\n"},
      {{"set-password", kExamExecutableName}, "\x82t\x82\n", 1, "error: Use letters, digits and punctuation other than \"/\" only.\n"},
      {{"set-password", kExamExecutableName}, "", 1, "error: No password given.\n"},
      {{"set-password", "MISSING.EXE"}, "abc\n", 1, kUnable},
      {{"set-password", "in"}, "abc\n", 1, kUnable},
      {{"set-password"}, "abc\n", 64, "usage: exam-admin set-password [--] EXE\n"},
      {{"set-password", "a", "b"}, "abc\n", 64, "usage: exam-admin set-password [--] EXE\n"},
      {{"set-password", "--force", kExamExecutableName}, "abc\n", 64, "usage: exam-admin set-password [--] EXE\n"},
  };
  const std::string before = Slurp(kExamExecutableName);
  for (const Case& c : cases) {
    const ProcessRun run = Admin(c.words, c.input);
    EXPECT_EQ(run.exit, c.exit) << c.input;
    EXPECT_EQ(run.err, c.err) << c.input;
    EXPECT_EQ(Slurp(kExamExecutableName), before);
  }
  const ProcessRun help = Admin({"set-password", "--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.out, "usage: exam-admin set-password [--] EXE\n");
}

TEST_F(SetPasswordTest, AtATerminalItAsksTwiceWithoutEcho) {
  struct Case {
    std::string typed;
    int exit;
  };
  const Case cases[] = {{"Tiger9\nTIGER9\n", 1}, {"Tiger9\nTiger9\n", 0}};
  for (const Case& c : cases) {
    int terminal = -1;
    int student = -1;
    ASSERT_EQ(openpty(&terminal, &student, nullptr, nullptr, nullptr), 0);
    const pid_t pid = Start({"set-password", kExamExecutableName}, "", student);
    ASSERT_GE(pid, 0);
    // Typed only once echo is off, as a proctor would after the prompt.
    termios mode{};
    for (int i = 0; i < 500 && tcgetattr(student, &mode) == 0 && (mode.c_lflag & ECHO); ++i) usleep(10000);
    EXPECT_FALSE(mode.c_lflag & ECHO);
    ASSERT_EQ(write(terminal, c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
    const ProcessRun run = Finish(pid);
    ASSERT_EQ(tcgetattr(student, &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ECHO) << "echo given back";
    close(student);
    std::string screen;
    char buffer[256];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) screen.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_EQ(run.err.find("New proctor password: "), 0u) << run.err;
    EXPECT_NE(run.err.find("Type it again: "), std::string::npos);
    EXPECT_EQ(screen.find("iger9"), std::string::npos) << screen;
    EXPECT_EQ(ShellOpensFor("tiger9"), c.exit == 0);
  }
}

}  // namespace
