// exam-admin encode and decode, run as a process in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

class AdminCodecTest : public ::testing::Test {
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
  Result Admin(const std::string& arguments) {
    const std::string command = "'" + admin.string() + "' " + arguments + " >'" + outPath.string() + "' 2>'" +
                                errPath.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outPath), Slurp(errPath)};
  }

  TempDir dir;
  std::filesystem::path admin;
  std::filesystem::path outPath = dir.Path().string() + ".out";
  std::filesystem::path errPath = dir.Path().string() + ".err";
};

TEST_F(AdminCodecTest, EncodeAndDecodeRoundTripSilently) {
  const std::string bytes("Q:line\r\n\0\x1a\xff", 11);
  dir.Write("PROB1.QSN", bytes);
  Result encoded = Admin("encode PROB1.QSN .QSX");
  EXPECT_EQ(encoded.exit, 0);
  EXPECT_EQ(encoded.out + encoded.err, "");
  EXPECT_EQ(dir.Read("PROB1.QSX").substr(0, 21), "begin 644 PROB1.QSN\r\n");
  std::filesystem::remove(dir.Path() / "PROB1.QSN");
  Result decoded = Admin("decode PROB1.QSX");
  EXPECT_EQ(decoded.exit, 0);
  EXPECT_EQ(decoded.out + decoded.err, "");
  EXPECT_EQ(dir.Read("PROB1.QSN"), bytes);
}

TEST_F(AdminCodecTest, AbandonedCallsPrintTheirMessageAndExitOne) {
  dir.Write("BAD.QSX", "begin 644 BAD.QSN\r\n");
  dir.Write("EVIL.QSX", "begin 644 ../EVIL.QSN\r\n`\r\nend\r\n");
  struct Case {
    const char* arguments;
    const char* err;
  };
  const Case cases[] = {
      {"encode NOPE.QSN .QSX", "error: Can't open file NOPE.QSN\n"},
      {"decode NOPE.QSX", "error: Can't open file NOPE.QSX\n"},
      {"decode BAD.QSX", "error: Blank line in file\n"},
      {"decode EVIL.QSX", "error: Illegal file name in header.\n"},
  };
  for (const Case& c : cases) {
    const Result result = Admin(c.arguments);
    EXPECT_EQ(result.exit, 1) << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
    EXPECT_EQ(result.err, c.err) << c.arguments;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "EVIL.QSN"));
}

TEST_F(AdminCodecTest, UsageHelpAndOptionEnd) {
  for (const char* wrong : {"encode", "encode A.QSN", "encode A.QSN .QSX more", "encode -x A.QSN .QSX", "decode",
                            "decode A.QSX B.QSX", "decode --bad A.QSX"}) {
    const Result result = Admin(wrong);
    EXPECT_EQ(result.exit, 64) << wrong;
    EXPECT_EQ(result.err.rfind("usage: exam-admin ", 0), 0u) << wrong;
    EXPECT_EQ(result.out, "") << wrong;
  }
  for (const char* help : {"encode --help", "decode --help"}) {
    const Result result = Admin(help);
    EXPECT_EQ(result.exit, 0) << help;
    EXPECT_EQ(result.out.rfind("usage: exam-admin ", 0), 0u) << help;
  }
  dir.Write("-P.QSN", "dash");
  EXPECT_EQ(Admin("encode -- -P.QSN .QSX").exit, 0);
  std::filesystem::remove(dir.Path() / "-P.QSN");
  EXPECT_EQ(Admin("decode -- -P.QSX").exit, 0);
  EXPECT_EQ(dir.Read("-P.QSN"), "dash");
}

}  // namespace
