// The vector kernels for full data lines against the scalar group code.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "codec/DataGroups.h"
#include "codec/EncodedFile.h"
#include "codec/SimdGroups.h"
#include "tests/codec/CodecTestSupport.h"

namespace {

#if defined(__x86_64__)

// Checks the vector kernels against the scalar code, which serves as the reference. A full line is
// 45 bytes in 15 groups of 3, written as 60 characters. The kernels are given no length, so each
// helper checks the size of its input before calling them.
class SimdGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SimdGroupsAvailable()) GTEST_SKIP() << "no SSSE3 on this CPU";
  }

  // Buffers of exactly the line's size, so that the sanitizer sees any access past it.
  void ExpectSameEncoding(const std::vector<unsigned char>& bytes) {
    ASSERT_EQ(bytes.size(), kFullLineBytes);
    std::vector<char> scalar(kFullLineChars), simd(kFullLineChars);
    ASSERT_EQ(EncodeGroups(bytes.data(), bytes.size(), scalar.data()), kFullLineChars);
    EncodeFullLineSimd(bytes.data(), simd.data());
    EXPECT_EQ(simd, scalar);
  }

  // Both decoders must agree on whether the line is legal. The bytes are compared only for a legal
  // line, since the output of a refused one is not part of this check.
  void ExpectSameDecoding(const std::vector<char>& chars) {
    ASSERT_EQ(chars.size(), kFullLineChars);
    std::vector<unsigned char> scalar(kFullLineBytes), simd(kFullLineBytes);
    const bool scalarLegal = DecodeGroups(chars.data(), kFullLineGroups, scalar.data());
    const bool simdLegal = DecodeFullLineSimd(chars.data(), simd.data());
    ASSERT_EQ(simdLegal, scalarLegal) << std::string(chars.begin(), chars.end());
    if (scalarLegal) {
      EXPECT_EQ(simd, scalar);
    }
  }

  std::vector<char> LegalLine() {
    // Both ends are included: 65 characters for 64 values, because space and the backquote both
    // stand for zero.
    std::uniform_int_distribution<int> legal(32, 96);
    std::vector<char> chars(kFullLineChars);
    for (char& c : chars) c = static_cast<char>(legal(random));
    return chars;
  }

  // The fixed seed makes a failure repeatable. Each test has its own fixture, so the sequence
  // starts afresh whatever ran before.
  std::mt19937 random{20261222};
};

TEST_F(SimdGroupsTest, EncodingMatchesTheScalarCode) {
  ExpectSameEncoding(std::vector<unsigned char>(kFullLineBytes, 0x00));
  ExpectSameEncoding(std::vector<unsigned char>(kFullLineBytes, 0xFF));
  for (int line = 0; line < 2000; ++line) {
    std::vector<unsigned char> bytes(kFullLineBytes);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    ExpectSameEncoding(bytes);
  }
  // Every value in every position, on zero and on 0xFF around it.
  for (const unsigned char background : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    for (std::size_t position = 0; position < kFullLineBytes; ++position) {
      for (int value = 0; value < 256; ++value) {
        std::vector<unsigned char> bytes(kFullLineBytes, background);
        bytes[position] = static_cast<unsigned char>(value);
        ExpectSameEncoding(bytes);
      }
    }
  }
}

TEST_F(SimdGroupsTest, DecodingMatchesTheScalarCodeOnLegalLines) {
  ExpectSameDecoding(std::vector<char>(kFullLineChars, ' '));
  ExpectSameDecoding(std::vector<char>(kFullLineChars, '`'));
  // The underscore is 95 - 32 = 63, all six bits set; the two lines before it give all zeros, the
  // backquote only once its 64 is masked off.
  ExpectSameDecoding(std::vector<char>(kFullLineChars, '_'));
  for (int line = 0; line < 2000; ++line) ExpectSameDecoding(LegalLine());
}

TEST_F(SimdGroupsTest, EveryCharacterOutside32To96IsRefusedInEveryPosition) {
  for (std::size_t position = 0; position < kFullLineChars; ++position) {
    for (int value = 0; value < 256; ++value) {
      std::vector<char> chars = LegalLine();
      chars[position] = static_cast<char>(value);
      std::vector<unsigned char> bytes(kFullLineBytes);
      // The expected range is written out, so a mistake shared by both decoders would still fail.
      // Codes from 128 up are negative as char here and must not slip under the upper limit.
      EXPECT_EQ(DecodeFullLineSimd(chars.data(), bytes.data()), value >= 32 && value <= 96)
          << "code " << value << " at " << position;
      ExpectSameDecoding(chars);
    }
  }
}

TEST_F(SimdGroupsTest, WholeFilesRoundTripAndAFullLineFaultIsStillReported) {
  TempDir dir;
  ScriptedDialogs dialogs;
  // One hundred full lines and a last one of 44 bytes, which is too short for the full-line
  // kernels, so both paths meet in one file.
  const std::string bytes = AwkwardBytes(45 * 100 + 44, 7);
  dir.Write("DATA.BIN", bytes);
  ASSERT_TRUE(EncodeFile("DATA.BIN", ".ENC", dialogs));
  // With the plain file gone, the bytes read back can only come from decoding.
  ASSERT_EQ(unlink("DATA.BIN"), 0);
  ASSERT_TRUE(DecodeFile("DATA.ENC", dialogs));
  EXPECT_EQ(dir.Read("DATA.BIN"), bytes);

  // M announces 77 - 32 = 45 bytes. Each ! is 1, so a group of four gives 04 10 41 in hexadecimal.
  const std::string good = "M" + std::string(kFullLineChars, '!');
  for (const char bad : {'\x1f', 'a', '\x7f', '\x80', '\xff'}) {
    // The first and last characters of the line, one inside a group, and 43 and 44, which lie on
    // either side of a group boundary.
    for (const std::size_t position : {0u, 17u, 43u, 44u, 59u}) {
      std::string line = good;
      line[1 + position] = bad;
      dir.Write("IN.ENC", "begin 644 OUT\r\n" + good + "\r\n" + line + "\r\n`\r\nend\r\n");
      dialogs.ClearCalls();
      // OUT is still there from the pass before, so it has to be replaced for the check below to
      // see this pass's output.
      EXPECT_FALSE(DecodeFile("IN.ENC", dialogs, ExistingPlainFile::Replace));
      EXPECT_EQ(dialogs.AllMessages(), std::vector<std::string>{"Illegal character in line."});
      // The first line and the second's groups before the fault.
      EXPECT_EQ(dir.Read("OUT"), Repeated("\x04\x10\x41", 15 + position / 4))
          << "code " << static_cast<int>(static_cast<unsigned char>(bad)) << " at " << position;
    }
  }
}

#else

// Reports a skipped test on other processors, so that the absence of the kernels shows in the
// results.
TEST(SimdGroupsTest, KernelsAreForX8664Only) { GTEST_SKIP() << "no vector kernels off x86-64"; }

#endif

}  // namespace
