// Texts a student typed reach the CSV that the proctor opens in a
// spreadsheet: none of them may start a formula there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/CsvText.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CsvField, AFieldThatWouldStartAFormulaIsNeutralisedAndANumberIsKept) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"-5", "-5"},
      {"+5", "+5"},
      {"-0.25", "-0.25"},
      {"-1e5", "-1e5"},
      {"42", "42"},
      {"=1+1", "'=1+1"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"+", "'+"},
      {"-", "'-"},
      {"-5+cmd|' /C calc'!A0", "'-5+cmd|' /C calc'!A0"},
      {"\tx", "'\tx"},
      {"\r=1", "\"'\r=1\""},
      {"=HYPERLINK(\"http://x\";\"x\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"x\"\")\""},
      {"=2+5,3", "\"'=2+5,3\""},
      {"1-2", "1-2"},
      {"", ""},
      {"a \"quoted\" text", "\"a \"\"quoted\"\" text\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// Python's csv module reads the report back: every field that starts like a
// formula is a plain number.
TEST(CsvField, NoFieldOfTheReportStartsAFormula) {
  ASSERT_TRUE(std::filesystem::exists(AdminProgram())) << AdminProgram();
  TempDir dir;
  const std::string at = "11PM, 52 minutes:";
  std::string log =
      "11PM, 50 minutes:Friday March 13, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n"
      "11PM, 50 minutes:Comments typed by the student are marked \"Student comment: \".\r\n";
  for (const std::string line :
       {"Q: =1+1", "Student answered question...", "=HYPERLINK(\"http://example.invalid\";\"x\")",
        "--------=E=N=D===A=N=S=W=E=R=--------", "Student answered question...", "=2+5+cmd|' /C calc'!A0",
        "--------=E=N=D===A=N=S=W=E=R=--------", "Student answered question...", "-5",
        "--------=E=N=D===A=N=S=W=E=R=--------", "Student comment: @SUM(A1:A9)"})
    log += at + line + "\r\n";
  dir.Write("=EVIL.GD$", log);
  dir.Write("@SUM.GD$", log);
  const AdminResult result = RunAdmin({"report", "--format", "csv", "."}, dir.Path());
  ASSERT_EQ(result.exit, 0) << result.err;
  dir.Write("report.csv", result.out);
  dir.Write("check.py",
            "import csv, re, sys\n"
            "number = re.compile(r'^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$')\n"
            "fields = 0\n"
            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
            "    for row in csv.reader(f, strict=True):\n"
            "        for field in row:\n"
            "            fields += 1\n"
            "            if field[:1] in ('=', '+', '-', '@', '\\t', '\\r') and not number.match(field):\n"
            "                print('formula:', repr(field))\n"
            "            if field.startswith(\"'\") and field[1:2] not in ('=', '+', '-', '@', '\\t', '\\r'):\n"
            "                print('needless mark:', repr(field))\n"
            "print(fields > 20, sum(1 for _ in open(sys.argv[1], encoding='utf-8')))\n");
  const std::string said = CommandOutput("cd '" + dir.Path().string() + "' && python3 check.py report.csv");
  EXPECT_EQ(said, "True 3\n") << result.out;
  // The neutralised texts are still all there.
  for (const char* kept : {"'=HYPERLINK", "| =2+5+cmd", "| -5", "'@SUM(A1:A9)", "'=EVIL,", "'@SUM,", "'=1+1"})
    EXPECT_NE(result.out.find(kept), std::string::npos) << kept;
}

}  // namespace
