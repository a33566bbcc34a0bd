// exam-admin eval, run as a process; output compared byte for byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

struct ProcessRun {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AdminEvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("EXAM_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "EXAM_BUILD_DIR not set";
    admin_ = std::filesystem::path(build) / "admin" / "exam-admin";
    ASSERT_TRUE(std::filesystem::exists(admin_)) << admin_;
  }

  // Runs exam-admin with the words as they stand (no shell in between).
  ProcessRun Admin(const std::vector<std::string>& words) {
    std::vector<std::string> argv{admin_.string()};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const std::string outPath = (dir_.Path() / "out").string();
    const std::string errPath = (dir_.Path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outPath), Slurp(errPath)};
  }

  TempDir dir_;
  std::filesystem::path admin_;
};

TEST_F(AdminEvalTest, PrintsValuePositionAndStatus) {
  const struct {
    std::vector<std::string> words;
    std::string out;
    int exit;
  } cases[] = {
      {{"eval", "1+2"}, "3\t0\tOK\n", 0},
      {{"eval", "--", "-5"}, "-5\t0\tOK\n", 0},
      {{"eval", "1/3"}, "0.333333333333333\t0\tOK\n", 0},
      {{"eval", "(0)-(0)"}, "0\t0\tOK\n", 0},
      {{"eval", "2)"}, "2\t2\tBAD PARSE,->2)\n", 1},
      {{"eval", "12 "}, "0\t3\tOK\n", 1},
      {{"eval", "1/0"}, "0\t4\tOK\n", 1},
      {{"eval", ""}, "0\t1\tOK\n", 1},
      {{"eval", "2*\x81\xE3"}, "0\t3\tBAD PARSE,->2*\x81\xE3\n", 1},
      {{"eval", "fact 171"}, "factorial: Too large argument\n0\t0\tOK\n", 0},
      {{"eval", "fact(-1)+(2)"}, "factorial: Negative argument\n2\t0\tOK\n", 0},
  };
  for (const auto& c : cases) {
    const ProcessRun run = Admin(c.words);
    EXPECT_EQ(run.out, c.out) << c.words.back();
    EXPECT_EQ(run.err, "") << c.words.back();
    EXPECT_EQ(run.exit, c.exit) << c.words.back();
  }
}

TEST_F(AdminEvalTest, HelpAndWrongCalls) {
  const ProcessRun help = Admin({"eval", "--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.out, "usage: exam-admin eval [--] EXPR\n");
  const std::vector<std::string> wrong[] = {{"eval"}, {"eval", "1", "2"}, {"eval", "-5"}, {"eval", "--seed", "1", "2"}};
  for (const auto& words : wrong) {
    const ProcessRun run = Admin(words);
    EXPECT_EQ(run.exit, 64) << words.back();
    EXPECT_EQ(run.out, "") << words.back();
    EXPECT_EQ(run.err, "usage: exam-admin eval [--] EXPR\n") << words.back();
  }
}

}  // namespace
