// A command's whole-number option: the digits and the range, nothing else.
#include "admin/Args.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ArgsWholeNumberTest, TakesOnlyDigitsWithinTheRange) {
  struct Case {
    std::string text;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"1", 1},
      {"100000", 100000},
      {"007", 7},
      {"0", std::nullopt},
      {"100001", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {"-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"1e3", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WholeNumber(c.text, 1, 100000), c.number);
  }
  EXPECT_EQ(WholeNumber("-5", -10, 10), -5);
}

}  // namespace
