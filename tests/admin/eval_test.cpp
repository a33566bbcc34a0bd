// exam-admin eval, run as a process; output compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/AdminProcess.h"
#include "tests/support/TempDir.h"

namespace {

class AdminEvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(AdminProgram().empty()) << "EXAM_BUILD_DIR not set";
    ASSERT_TRUE(std::filesystem::exists(AdminProgram())) << AdminProgram();
  }

  AdminResult Admin(const std::vector<std::string>& words) { return RunAdmin(words, dir_.Path()); }

  TempDir dir_;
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
    const AdminResult run = Admin(c.words);
    EXPECT_EQ(run.out, c.out) << c.words.back();
    EXPECT_EQ(run.err, "") << c.words.back();
    EXPECT_EQ(run.exit, c.exit) << c.words.back();
  }
}

TEST_F(AdminEvalTest, HelpAndWrongCalls) {
  const AdminResult help = Admin({"eval", "--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.out, "usage: exam-admin eval [--] EXPR\n");
  const std::vector<std::string> wrong[] = {{"eval"}, {"eval", "1", "2"}, {"eval", "-5"}, {"eval", "--seed", "1", "2"}};
  for (const auto& words : wrong) {
    const AdminResult run = Admin(words);
    EXPECT_EQ(run.exit, 64) << words.back();
    EXPECT_EQ(run.out, "") << words.back();
    EXPECT_EQ(run.err, "usage: exam-admin eval [--] EXPR\n") << words.back();
  }
}

}  // namespace
