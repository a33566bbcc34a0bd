// Our encoded files against the standard uuencode and uudecode tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "codec/EncodedFile.h"
#include "tests/codec/CodecTestSupport.h"

namespace {

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string WithCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

class UuencodeCompatibilityTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    if (!Shell("command -v uuencode >/dev/null && command -v uudecode >/dev/null"))
      GTEST_SKIP() << "uuencode/uudecode not installed";
    bytes = AwkwardBytes(GetParam(), static_cast<unsigned>(GetParam()));
    dir.Write("DATA.BIN", bytes);
    ASSERT_EQ(chmod("DATA.BIN", 0644), 0);
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  std::string bytes;
};

TEST_P(UuencodeCompatibilityTest, OurTextIsUuencodesWithCrLfAndUudecodeRestoresIt) {
  ASSERT_TRUE(Shell("uuencode DATA.BIN DATA.BIN > theirs.txt"));
  ASSERT_TRUE(EncodeFile("DATA.BIN", ".ENC", dialogs));
  EXPECT_EQ(dir.Read("DATA.ENC"), WithCrLf(dir.Read("theirs.txt")));
  ASSERT_TRUE(Shell("uudecode -o restored.bin DATA.ENC"));
  EXPECT_EQ(dir.Read("restored.bin"), bytes);
}

TEST_P(UuencodeCompatibilityTest, WeDecodeWhatUuencodeWrites) {
  ASSERT_TRUE(Shell("uuencode DATA.BIN OUT.BIN > theirs.txt"));
  ASSERT_TRUE(DecodeFile("theirs.txt", dialogs));
  EXPECT_EQ(dir.Read("OUT.BIN"), bytes);
  EXPECT_TRUE(dialogs.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, UuencodeCompatibilityTest,
                         ::testing::Values(0, 1, 2, 3, 44, 45, 46, 90, 91, 1000, 1 << 20));

}  // namespace
