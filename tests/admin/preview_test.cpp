// exam-admin preview, run as a process in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace {

struct Result {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr char kTrain[] =
    "P:1\r\nR:SPEED:40+RANDOM*20\r\nI:HOURS: 1+RANDOM*4\r\n"
    "Q:A train runs at SPEED km/h for HOURS hours.\r\n\r\nT:0.05\r\nA:SPEED * HOURS\r\n";

class AdminPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("EXAM_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "EXAM_BUILD_DIR not set";
    admin = std::filesystem::path(build) / "admin" / "exam-admin";
    ASSERT_TRUE(std::filesystem::exists(admin)) << admin;
  }
  void TearDown() override {
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
  }

  // `arguments` are passed as they stand to the shell, in the temporary directory.
  Result Preview(const std::string& arguments) {
    const std::string command = "'" + admin.string() + "' preview " + arguments + " >'" + outPath.string() +
                                "' 2>'" + errPath.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outPath), Slurp(errPath)};
  }

  TempDir dir;
  std::filesystem::path admin;
  std::filesystem::path outPath = dir.Path().string() + ".out";
  std::filesystem::path errPath = dir.Path().string() + ".err";
};

TEST_F(AdminPreviewTest, PrintsTheLoggedLinesUnderTheGivenSeed) {
  dir.Write("TRAIN.QSN", kTrain);
  // Seed 0 draws 1/2^32 (0.000000) and then 0.031380.
  const Result result = Preview("--seed 0 TRAIN.QSN");
  EXPECT_EQ(result.exit, 0);
  EXPECT_EQ(result.out,
            "P:1\nR:SPEED:40+RANDOM*20\nI:HOURS:1+RANDOM*4\nQ:A train runs at 40.0 km/h for 1 hours.\n\n"
            "T:0.05\nA:40.0*1\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Preview("--seed 0 TRAIN.QSN").out, result.out);
  EXPECT_NE(Preview("--seed 4294967295 TRAIN.QSN").out, result.out);
}

TEST_F(AdminPreviewTest, BoxesGoToStandardErrorInOrder) {
  dir.Write("ZERO.QSN", "R:Z:0\nR:BIG:10000000000\nQ:Z BIG\n");
  const Result result = Preview("ZERO.QSN");
  EXPECT_EQ(result.exit, 0);
  EXPECT_EQ(result.out, "R:Z:0\nR:BIG:10000000000\nQ:0.00 *********.**\n");
  EXPECT_EQ(result.err,
            "error: Variable Value Smaller than .000000001 (0).\n"
            "error: Variable Value Greater than 999999999.(10000000000).\n");
}

TEST_F(AdminPreviewTest, UnreadableFileExitsTwo) {
  const Result missing = Preview("NOSUCH.QSN");
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "error: Can't open file NOSUCH.QSN\n");
}

TEST_F(AdminPreviewTest, DoubleDashEndsTheOptions) {
  dir.Write("-DASH.QSN", "Q:dash\n");
  const Result result = Preview("-- -DASH.QSN");
  EXPECT_EQ(result.exit, 0);
  EXPECT_EQ(result.out, "Q:dash\n");
}

TEST_F(AdminPreviewTest, WrongCallsPrintUsageAndExit64) {
  dir.Write("A.QSN", "Q:a\n");
  for (const char* arguments : {"", "A.QSN A.QSN", "--seed", "--seed x A.QSN", "--seed -1 A.QSN",
                                "--seed 4294967296 A.QSN", "--bogus A.QSN", "-DASH.QSN"}) {
    const Result result = Preview(arguments);
    EXPECT_EQ(result.exit, 64) << arguments;
    EXPECT_EQ(result.out, "") << arguments;
    EXPECT_EQ(result.err.rfind("usage: exam-admin preview", 0), 0u) << arguments;
  }
  const Result help = Preview("--help");
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.out.rfind("usage: exam-admin preview", 0), 0u);
}

}  // namespace
