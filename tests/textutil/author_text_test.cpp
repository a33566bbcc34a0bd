// Lines of question files in UTF-8 or code page 437, read as code page 437 text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textutil/AuthorText.h"

namespace {

TEST(AuthorTextTest, Utf8AndCp437FormsGiveTheSameBytes) {
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"20 \u00B0C", "20 \xF8" "C"},
      {"3 m\u00B2", "3 m\xFD"},
      {"4 \u00B5s, 4 \u03BCs", "4 \xE6s, 4 \xE6s"},  // the micro sign and the Greek mu
      {"\u03C0r\u00B2 \u00B1 \u00BD \u2264 \u2265 \u221A", "\xE3r\xFD \xF1 \xAB \xF3 \xF2 \xFB"},
      {"caf\u00E9 M\u00FCller \u00C7a \u00F1", "caf\x82 M\x81ller \x80" "a \xA4"},
      {"\u03B1\u03B2\u0393\u03A3\u03C3\u03C4\u03A6\u0398\u03A9\u03B4", "\xE0\xE1\xE2\xE4\xE5\xE7\xE8\xE9\xEA\xEB"},
      {"\uFEFFQ:\u00B0", "Q:\xF8"},  // a byte-order mark is dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AuthorLineToCp437(c.utf8), c.cp437) << c.utf8;
    // A code page 437 line is not valid UTF-8 and is kept as it stands.
    EXPECT_EQ(AuthorLineToCp437(c.cp437), c.cp437) << c.utf8;
    EXPECT_TRUE(CharactersWithoutCp437(c.utf8).empty()) << c.utf8;
  }
}

TEST(AuthorTextTest, WhatIsNotValidUtf8IsCodePage437) {
  for (const std::string& bytes : {
           std::string("\xC0\xB0"),          // an overlong form of "0"
           std::string("\xED\xA0\x80"),      // a surrogate
           std::string("\xF4\x90\x80\x80"),  // past U+10FFFF
           std::string("\xC2"),              // cut short
           std::string("\xB0\xC2\xB0"),      // a lone continuation byte before a real character
           std::string("plain ASCII\t"),
       }) {
    EXPECT_EQ(AuthorLineToCp437(bytes), bytes);
    EXPECT_TRUE(CharactersWithoutCp437(bytes).empty());
  }
}

TEST(AuthorTextTest, LinesEndAsTheExamReadsText) {
  const std::vector<std::string_view> lines = TextLinesOf("a\r\nb\nc\rd\r\r\ne\x1A" "f\r\n");
  EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(TextLinesOf("last\r\n"), std::vector<std::string_view>{"last"});
  EXPECT_TRUE(TextLinesOf("").empty());
}

// A character the code page lacks becomes a square; one whose code page
// 437 form is a control code (the note glyph is CR, the arrow Ctrl-Z) must
// not end a line or the text.
TEST(AuthorTextTest, CharactersWithoutAFormBecomeSquaresAndAreNamedByLine) {
  const std::string text = "Q:5 \u20AC\r\nQ:2 m\u00B3\nQ:\xF8 in code page 437\nQ:\u266A\u2192\u263A\rH:\u00B0 \U0001F600";
  std::vector<std::string> mapped;
  for (const std::string_view line : TextLinesOf(text)) mapped.push_back(AuthorLineToCp437(line));
  EXPECT_EQ(mapped, (std::vector<std::string>{"Q:5 \xFE", "Q:2 m\xFE", "Q:\xF8 in code page 437", "Q:\xFE\xFE\xFE",
                                              "H:\xF8 \xFE"}));
  std::vector<std::pair<int, char32_t>> found;
  for (const UnmappedCharacter& c : CharactersWithoutCp437(text)) found.emplace_back(c.Line, c.Character);
  const std::vector<std::pair<int, char32_t>> expected = {
      {1, U'\u20AC'}, {2, U'\u00B3'}, {4, U'\u266A'}, {4, U'\u2192'}, {4, U'\u263A'}, {5, U'\U0001F600'}};
  EXPECT_EQ(found, expected);
}

}  // namespace
