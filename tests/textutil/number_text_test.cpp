#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "textutil/NumberText.h"

namespace {

struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};
void PrintTo(const PictureCase& c, std::ostream* out) { *out << '"' << c.picture << "\" " << c.value; }

class PictureFormatTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFormatTest, MergesDigitsIntoField) {
  const PictureCase& c = GetParam();
  const std::string result = PictureFormat(c.picture, c.value);
  EXPECT_EQ(result, c.expected) << "picture \"" << c.picture << "\" value " << c.value;
  EXPECT_EQ(result.size(), std::string(c.picture).size());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFormatTest,
    ::testing::Values(PictureCase{"#########.##", 3.14159, "        3.14"},
                      PictureCase{"#########.##", -3.14159, "       -3.14"},
                      PictureCase{"#########.##", 0, "        0.00"},
                      PictureCase{"#########.##", -12345678, "-12345678.00"},
                      PictureCase{"#########.##", -123456789, "*********.**"},
                      PictureCase{"#########.##", 1000000000, "*********.**"},
                      PictureCase{"#########.", 42.7, "       43."},
                      PictureCase{"###########", -42, "        -42"},
                      PictureCase{"@@@@@", 42, "00042"},
                      PictureCase{"$#,###.##", 1234.5, "$1,234.50"},
                      PictureCase{"$#,###.##", 5.25, "    $5.25"},
                      PictureCase{"$$$$.##", 3.5, "  $3.50"},
                      PictureCase{"**,***.##", 12.5, "****12.50"},
                      PictureCase{"+###", -5, "-  5"},
                      PictureCase{"+###", 5, "+  5"},
                      PictureCase{"###-", 5, "  5 "},
                      PictureCase{"###-", -5, "  5-"},
                      PictureCase{"@@,@@@", 42, "42,000"},
                      PictureCase{"#,###", 1234567, "*,***"},
                      PictureCase{"+#,###", -1234567, "-*,***"},
                      PictureCase{"##", -0.4, "-0"},
                      PictureCase{"##", -0.0, " 0"},
                      PictureCase{"#,###.#", 12.25, "   12.3"},
                      PictureCase{"#,###.#", 1234.25, "1,234.3"},
                      PictureCase{"@,@@@.#", 12.25, "00012.3"},
                      PictureCase{"$@@@", 7, "0007"},
                      PictureCase{"@@@@@", -42, "00042"},
                      PictureCase{"+@@@@", -42, "-0042"},
                      PictureCase{"-***", -4, "-**4"},
                      PictureCase{"x = ##.# cm", 2.25, "x =  2.3 cm"},
                      PictureCase{"##.#", 0.05, " 0.1"},
                      PictureCase{"##.#", -0.05, "-0.1"},
                      PictureCase{"##.##", -99.99, "**.**"},
                      PictureCase{"no field", 3, "no field"},
                      PictureCase{"", 3, ""},
                      PictureCase{"###", HUGE_VAL, "***"},
                      PictureCase{"+###", -HUGE_VAL, "-***"},
                      PictureCase{"###", std::nan(""), "***"}));

TEST(RealToFixedTextTest, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(RealToFixedText(0.5273411, 8, 6), "0.527341");
  EXPECT_EQ(RealToFixedText(2.5, 0, 0), "3");
  EXPECT_EQ(RealToFixedText(-2.5, 0, 0), "-3");
  EXPECT_EQ(RealToFixedText(0.125, 0, 2), "0.13");
  EXPECT_EQ(RealToFixedText(-0.375, 0, 2), "-0.38");
  EXPECT_EQ(RealToFixedText(1.5, 0, 1), "1.5");
  EXPECT_EQ(RealToFixedText(0.1, 0, 1), "0.1");
}

// Random draws (multiples of 2^-32) and other values give the same texts.
TEST(RealToFixedTextTest, WritesRandomDrawsExactly) {
  EXPECT_EQ(RealToFixedText(0.0, 8, 7), "0.0000000");
  EXPECT_EQ(RealToFixedText(4294967295.0 / 4294967296.0, 8, 7), "1.0000000");
  EXPECT_EQ(RealToFixedText(1.0 / 4294967296.0, 8, 6), "0.000000");
  EXPECT_EQ(RealToFixedText(2147483648.0 / 4294967296.0, 8, 7), "0.5000000");
  EXPECT_EQ(RealToFixedText(0.1, 8, 7), "0.1000000");  // off the grid
  EXPECT_EQ(RealToFixedText(1.0 / 256, 0, 7), "0.0039063");  // a tie at the seventh decimal
  EXPECT_EQ(RealToFixedText(-1.0 / 256, 12, 7), "  -0.0039063");
  EXPECT_EQ(RealToFixedText(-0.00000001, 0, 7), "-0.0000000");
  EXPECT_EQ(RealToFixedText(0.1015625, 0, 9), "0.101562500");
  // A tie where one step of the number's precision is wider than the last decimal.
  EXPECT_EQ(RealToFixedText(-23778461805427.1015625, 0, 6), "-23778461805427.101563");
}

TEST(RealToFixedTextTest, RightAlignsAndNeverCuts) {
  EXPECT_EQ(RealToFixedText(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(RealToFixedText(-3.14159, 8, 2), "   -3.14");
  EXPECT_EQ(RealToFixedText(123456.0, 3, 0), "123456");
  EXPECT_EQ(RealToFixedText(-0.0, 0, 0), "0");
  EXPECT_EQ(RealToFixedText(7, 0, 0), "7");
}

TEST(RealToFixedTextTest, KeepsAtMost255Characters) {
  EXPECT_EQ(RealToFixedText(1e300, 0, 127).size(), 255u);
  EXPECT_EQ(RealToFixedText(1, 255, 0).size(), 255u);
}

template <typename Number>
struct ParseCase {
  const char* text;
  bool ok;
  Number value;  // the number, or the failing position
};
template <typename Number>
void PrintTo(const ParseCase<Number>& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}
using IntegerCase = ParseCase<int>;
using RealCase = ParseCase<double>;

class TextToIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(TextToIntegerTest, Parses) {
  const IntegerCase& c = GetParam();
  const IntegerParse parsed = TextToInteger(c.text);
  EXPECT_EQ(parsed.Ok, c.ok);
  EXPECT_EQ(parsed.Value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToIntegerTest,
                         ::testing::Values(IntegerCase{"7", true, 7}, IntegerCase{"  42  ", true, 42},
                                           IntegerCase{"-15", true, -15}, IntegerCase{"+3", true, 3},
                                           IntegerCase{"$1F", true, 31}, IntegerCase{"-$ff", true, -255},
                                           IntegerCase{"32767", true, 32767}, IntegerCase{"32768", true, -32768},
                                           IntegerCase{"65537", true, 1}, IntegerCase{"2147483647", true, -1},
                                           IntegerCase{"$FFFFFFFF", true, -1}, IntegerCase{"2147483648", false, 10},
                                           IntegerCase{"$100000000", false, 10}, IntegerCase{"", false, 1},
                                           IntegerCase{" ", false, 1}, IntegerCase{"   ", false, 1},
                                           IntegerCase{"a", false, 1}, IntegerCase{"12a", false, 3},
                                           IntegerCase{"1 2", false, 2}, IntegerCase{"-", false, 2},
                                           IntegerCase{"$", false, 2}, IntegerCase{"$G", false, 2},
                                           IntegerCase{"1.5", false, 2}, IntegerCase{"--1", false, 2}));

class TextToRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(TextToRealTest, Parses) {
  const RealCase& c = GetParam();
  const RealParse parsed = TextToReal(c.text);
  EXPECT_EQ(parsed.Ok, c.ok);
  EXPECT_DOUBLE_EQ(parsed.Value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextToRealTest,
    ::testing::Values(RealCase{"0.001", true, 0.001}, RealCase{"  2.5  ", true, 2.5}, RealCase{"5.", true, 5},
                      RealCase{".", true, 0}, RealCase{".25", true, 0.25}, RealCase{"-1.5E2", true, -150},
                      RealCase{"+2e-3", true, 0.002}, RealCase{"3e+2", true, 300}, RealCase{"5.e1", true, 50},
                      RealCase{"-0", true, 0}, RealCase{"1e-400", true, 0}, RealCase{"1.7e308", true, 1.7e308},
                      RealCase{"5x", false, 2}, RealCase{"+", false, 2}, RealCase{"-", false, 2},
                      RealCase{"", false, 1}, RealCase{"   ", false, 1}, RealCase{"1e", false, 3},
                      RealCase{"1e+", false, 4}, RealCase{"e5", false, 1}, RealCase{"1 5", false, 2},
                      RealCase{"1.2.3", false, 4}, RealCase{"  1e999", false, 3}, RealCase{"-2e400", false, 1}));

TEST(TextToRealTest, NegatedZeroIsZero) { EXPECT_FALSE(std::signbit(TextToReal("-0.0").Value)); }

TEST(TrimTextTest, DropsControlAndBlankCharactersAtBothEnds) {
  EXPECT_EQ(TrimText("   "), "");
  EXPECT_EQ(TrimText(" \t  3.14\r\n"), "3.14");
  EXPECT_EQ(TrimText("  a b  "), "a b");
  EXPECT_EQ(TrimText("\x81x\xFF"), "\x81x\xFF");
}

}  // namespace
