// exam-admin encode and decode, run as a process in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/AdminProcess.h"
#include "tests/support/TempDir.h"

namespace {

using Words = std::vector<std::string>;

class AdminCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(AdminProgram().empty()) << "EXAM_BUILD_DIR not set";
    ASSERT_TRUE(std::filesystem::exists(AdminProgram())) << AdminProgram();
  }

  AdminResult Admin(const Words& words) { return RunAdmin(words, dir.Path()); }

  TempDir dir;
};

TEST_F(AdminCodecTest, EncodeAndDecodeRoundTripSilently) {
  const std::string bytes("Q:line\r\n\0\x1a\xff", 11);
  dir.Write("PROB1.QSN", bytes);
  AdminResult encoded = Admin({"encode", "PROB1.QSN", ".QSX"});
  EXPECT_EQ(encoded.exit, 0);
  EXPECT_EQ(encoded.out + encoded.err, "");
  EXPECT_EQ(dir.Read("PROB1.QSX").substr(0, 21), "begin 644 PROB1.QSN\r\n");
  std::filesystem::remove(dir.Path() / "PROB1.QSN");
  AdminResult decoded = Admin({"decode", "PROB1.QSX"});
  EXPECT_EQ(decoded.exit, 0);
  EXPECT_EQ(decoded.out + decoded.err, "");
  EXPECT_EQ(dir.Read("PROB1.QSN"), bytes);
}

TEST_F(AdminCodecTest, AbandonedCallsPrintTheirMessageAndExitOne) {
  dir.Write("BAD.QSX", "begin 644 BAD.QSN\r\n");
  dir.Write("EVIL.QSX", "begin 644 ../EVIL.QSN\r\n`\r\nend\r\n");
  struct Case {
    Words words;
    const char* err;
  };
  const Case cases[] = {
      {{"encode", "NOPE.QSN", ".QSX"}, "error: Can't open file NOPE.QSN\n"},
      {{"decode", "NOPE.QSX"}, "error: Can't open file NOPE.QSX\n"},
      {{"decode", "BAD.QSX"}, "error: Blank line in file\n"},
      {{"decode", "EVIL.QSX"}, "error: Illegal file name in header.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const AdminResult result = Admin(c.words);
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "EVIL.QSN"));
}

TEST_F(AdminCodecTest, UsageHelpAndOptionEnd) {
  const Words wrongCalls[] = {{"encode"},
                              {"encode", "A.QSN"},
                              {"encode", "A.QSN", ".QSX", "more"},
                              {"encode", "-x", "A.QSN", ".QSX"},
                              {"decode"},
                              {"decode", "A.QSX", "B.QSX"},
                              {"decode", "--bad", "A.QSX"}};
  for (const Words& wrong : wrongCalls) {
    SCOPED_TRACE(::testing::PrintToString(wrong));
    const AdminResult result = Admin(wrong);
    EXPECT_EQ(result.exit, 64);
    EXPECT_EQ(result.err.rfind("usage: exam-admin ", 0), 0u);
    EXPECT_EQ(result.out, "");
  }
  const Words helpCalls[] = {{"encode", "--help"}, {"decode", "--help"}};
  for (const Words& help : helpCalls) {
    SCOPED_TRACE(::testing::PrintToString(help));
    const AdminResult result = Admin(help);
    EXPECT_EQ(result.exit, 0);
    EXPECT_EQ(result.out.rfind("usage: exam-admin ", 0), 0u);
  }
  dir.Write("-P.QSN", "dash");
  EXPECT_EQ(Admin({"encode", "--", "-P.QSN", ".QSX"}).exit, 0);
  std::filesystem::remove(dir.Path() / "-P.QSN");
  EXPECT_EQ(Admin({"decode", "--", "-P.QSX"}).exit, 0);
  EXPECT_EQ(dir.Read("-P.QSN"), "dash");
}

}  // namespace
