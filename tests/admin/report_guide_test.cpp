// The proctor's guide shows what exam-admin report prints for its sample log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/AdminProcess.h"

namespace {

// Cuts the sample output for each report format out of the proctor's guide and compares it with
// what the program prints for the same log, run from the docs directory. That directory is found
// from this source file's path, three levels up, so the source tree has to be present when the
// test runs.
const std::filesystem::path kDocs = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs";

// The text block after "<!-- report example: FORMAT -->", without its command line.
std::string GuideExample(const std::string& guide, const std::string& format) {
  const std::size_t marker = guide.find("<!-- report example: " + format + " -->");
  if (marker == std::string::npos) return "";
  const std::size_t command = guide.find("\n$ exam-admin report --format " + format + " examples/ADAMS.GD$\n", marker);
  const std::size_t start = guide.find('\n', command + 1) + 1;
  const std::size_t end = guide.find("\n```\n", start);
  // npos + 1 wraps to 0, so the searches above are harmless after a failed one; their results are
  // used only past this check.
  if (command == std::string::npos || end == std::string::npos) return "";
  return guide.substr(start, end + 1 - start);
}

// The CSV report ends its lines in CR LF, the guide in LF.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(ReportGuide, ExamplesAreWhatTheCommandPrints) {
  const std::string guide = ReadWholeFile(kDocs / "proctor-guide.md");
  ASSERT_FALSE(guide.empty());
  // The table is laid out for this width, so the guide's sample has to be made with 80 columns
  // too.
  setenv("COLUMNS", "80", 1);
  for (const char* format : {"table", "csv", "json"}) {
    SCOPED_TRACE(format);
    const AdminResult result = RunAdmin({"report", "--format", format, "examples/ADAMS.GD$"}, kDocs);
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Empty output would equal the empty string GuideExample returns for a marker it cannot find.
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(GuideExample(guide, format), WithoutCarriageReturns(result.out));
  }
  unsetenv("COLUMNS");
}

}  // namespace
