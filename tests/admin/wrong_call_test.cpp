// What exam-admin says first when a call goes wrong: the option, value,
// limit or operand at fault before the usage, the file and the reason, or
// the standard output that took nothing; and "-" as standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/SettingsRecord.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class AdminWrongCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(AdminProgram())) << AdminProgram();
    fs::copy_file("/proc/self/exe", kExamExecutableName);
    dir_.Write("PROB1.QSN", "Q:What is 6 times 7?\r\nA:42\r\n");
    dir_.Write("ADAMS.GD$", "11AM, 48 minutes:Saturday March 14, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n");
    dir_.Write("NOEXAM.EXE", "not a program\n");
    ASSERT_EQ(mkfifo("FIFO.EXE", 0600), 0);
    fs::create_directory("FOLDER.EXE");
  }

  // A run whose standard output is /dev/full: nothing written to it is kept.
  AdminResult RunIntoFullDisk(const Words& words) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    AdminProcess process(words, dir_.Path(), in, full);
    AdminResult result = process.Wait();
    close(full);
    close(in);
    return result;
  }

  TempDir dir_;
};

TEST_F(AdminWrongCallTest, TheFirstLineSaysWhatWasWrong) {
  struct Case {
    Words words;
    int exit;
    std::string firstLine;
    std::string input = "";
  };
  const Case cases[] = {
      {{"bogus"}, 64, "exam-admin: unknown command bogus"},
      {{"bo\x1b[2Jgus"}, 64, "exam-admin: unknown command bo\\x1b[2Jgus"},
      {{"check", "--\x1b[2J", "x"}, 64, "exam-admin: unknown option --\\x1b[2J"},
      {{"check", "--bogus", "x"}, 64, "exam-admin: unknown option --bogus"},
      {{"check", "--draws", "2000000", "F"},
       64,
       "exam-admin: invalid --draws value '2000000' (a whole number from 1 to 1000000)"},
      {{"check", "--draws=0", "F"}, 64, "exam-admin: invalid --draws value '0' (a whole number from 1 to 1000000)"},
      {{"check", "--draws"}, 64, "exam-admin: option --draws needs a value"},
      {{"check", "--json=yes", "F"}, 64, "exam-admin: option --json takes no value"},
      {{"check"}, 64, "exam-admin: missing operand"},
      {{"import", "--draws", "0", "F.xml"},
       64,
       "exam-admin: invalid --draws value '0' (a whole number from 1 to 100000)"},
      {{"import", "-o", "", "F.xml"}, 64, "exam-admin: invalid -o value '' (a directory)"},
      {{"report", "--format", "xml", "."}, 64, "exam-admin: invalid --format value 'xml' (table, csv, json or html)"},
      {{"report", "--format=yaml", "."}, 64, "exam-admin: invalid --format value 'yaml' (table, csv, json or html)"},
      {{"report", "--by", "seat", "."}, 64, "exam-admin: invalid --by value 'seat' (student or question)"},
      {{"report", "--since=14.3.2026", "."}, 64, "exam-admin: invalid --since value '14.3.2026' (a date YYYY-MM-DD)"},
      {{"report", "--format", "gradebook", "."},
       64,
       "exam-admin: invalid --format value 'gradebook' (table, csv, json or html)"},
      {{"report", "--db", "r.sqlite", "--format", "xml"},
       64,
       "exam-admin: invalid --format value 'xml' (table, csv, json, html or gradebook)"},
      {{"report", "--db", "r.sqlite", "--format", "gradebook", "--by", "question"},
       64,
       "exam-admin: the gradebook has one row per student: --by does not apply to it"},
      {{"report", "--exam", "Spring", "."}, 64, "exam-admin: --exam chooses among stored results: it needs --db"},
      {{"report", "--db", "r.sqlite", "."}, 64, "exam-admin: extra operand ."},
      {{"preview", "--seed", "-1", "PROB1.QSN"},
       64,
       "exam-admin: invalid --seed value '-1' (a whole number from 0 to 4294967295)"},
      {{"preview", "A", "B"}, 64, "exam-admin: extra operand B"},
      {{"match", "--letter=XY", "1", "1"}, 64, "exam-admin: invalid --letter value 'XY' (one letter)"},
      {{"match", "--tolerance", "much", "1", "1"}, 64, "exam-admin: invalid --tolerance value 'much' (a number)"},
      {{"match", "1"}, 64, "exam-admin: missing operand"},
      {{"eval", "-5"}, 64, "exam-admin: unknown option -5"},
      {{"encode", "PROB1.QSN", "QSX"},
       64,
       R"(exam-admin: invalid extension 'QSX' (a dot and 1 to 3 letters, digits, "$", "_" or "-"))"},
      {{"decode", "-o", "out.txt", "F"}, 64, "exam-admin: invalid -o value 'out.txt' (only - for standard output)"},
      {{"decode", "--force", "-o", "-", "F"}, 64, "exam-admin: --force and -o - exclude each other"},
      {{"set-password", "--force", "X"}, 64, "exam-admin: unknown option --force"},
      {{"set-password", "MISSING.EXE"}, 66, "error: MISSING.EXE: No such file or directory.", "abc\n"},
      {{"set-password", "FIFO.EXE"},
       66,
       "error: FIFO.EXE is not a regular file; give the path of the exam program.",
       "abc\n"},
      {{"set-password", "FOLDER.EXE"},
       66,
       "error: FOLDER.EXE is not a regular file; give the path of the exam program.",
       "abc\n"},
      {{"set-password", "NOEXAM.EXE"},
       65,
       "error: NOEXAM.EXE is not an exam program: it has no settings record.",
       "abc\n"},
      {{"set-password", kExamExecutableName},
       65,
       "error: Use letters, digits and punctuation other than \"/\" only, no blank.",
       "a b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const AdminResult run = RunAdmin(c.words, dir_.Path(), c.input);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_EQ(FirstLine(run.err), c.firstLine);
    if (c.exit == 64) {
      EXPECT_NE(run.err.find("\nusage: exam-admin"), std::string::npos) << run.err;
    }
  }
}

// The statement of a call is what it printed: a standard output that took
// none of it is an I/O error, said in one sentence, whatever the command.
TEST_F(AdminWrongCallTest, AnUnwritableStandardOutputExits74WithOneSentence) {
  const Words calls[] = {{"--help"},
                         {"--version"},
                         {"check", "--help"},
                         {"eval", "6*7"},
                         {"eval", "6*"},
                         {"preview", "--seed", "1", "PROB1.QSN"},
                         {"match", "42", "42"},
                         {"check", "--draws", "5", "PROB1.QSN"},
                         {"report", "--format", "csv", "ADAMS.GD$"},
                         {"export", "PROB1.QSN"}};
  for (const Words& words : calls) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const AdminResult run = RunIntoFullDisk(words);
    EXPECT_EQ(run.exit, 74) << run.err;
    // The reason is known when the last write failed at the end, not when a command's own flush did.
    const std::string sentence = "error: Can't write to standard output";
    const std::size_t said = run.err.find(sentence);
    ASSERT_NE(said, std::string::npos) << run.err;
    EXPECT_TRUE(said == 0 || run.err[said - 1] == '\n') << run.err;
    EXPECT_EQ(run.err.find('\n', said), run.err.size() - 1) << "the last line: " << run.err;
    EXPECT_EQ(run.err.find(sentence, said + 1), std::string::npos) << "said once: " << run.err;
  }
}

TEST_F(AdminWrongCallTest, ADashReadsStandardInput) {
  const std::string question = ReadWholeFile(dir_.Path() / "PROB1.QSN");
  const AdminResult checked = RunAdmin({"check", "--draws", "5", "-"}, dir_.Path(), question);
  EXPECT_EQ(checked.exit, 0) << checked.err;
  EXPECT_EQ(checked.out, "-: 0 errors, 0 warnings in 5 draws\n");

  const AdminResult previewed = RunAdmin({"preview", "--seed", "1", "-"}, dir_.Path(), question);
  EXPECT_EQ(previewed.exit, 0) << previewed.err;
  EXPECT_EQ(previewed.out, RunAdmin({"preview", "--seed", "1", "PROB1.QSN"}, dir_.Path()).out);
  EXPECT_NE(previewed.out.find("Q:What is 6 times 7?"), std::string::npos) << previewed.out;

  ASSERT_EQ(RunAdmin({"encode", "ADAMS.GD$", ".GDX"}, dir_.Path()).exit, 0);
  const std::string encoded = ReadWholeFile(dir_.Path() / "ADAMS.GDX");
  const AdminResult decoded = RunAdmin({"decode", "-o", "-", "-"}, dir_.Path(), encoded);
  EXPECT_EQ(decoded.exit, 0) << decoded.err;
  EXPECT_EQ(decoded.out, ReadWholeFile(dir_.Path() / "ADAMS.GD$"));

  for (const std::string& input : {ReadWholeFile(dir_.Path() / "ADAMS.GD$"), encoded}) {
    const AdminResult reported = RunAdmin({"report", "--format", "json", "-"}, dir_.Path(), input);
    EXPECT_EQ(reported.exit, 0) << reported.err;
    EXPECT_NE(reported.out.find(R"("path": "-",)"), std::string::npos) << reported.out;
    EXPECT_NE(reported.out.find(R"("opened": {"at": "2026-03-14T11:48")"), std::string::npos) << reported.out;
  }
}

// Where every input failed there is no table to show, not even a CSV header.
TEST_F(AdminWrongCallTest, AReportOfNothingReadablePrintsNothing) {
  const AdminResult run = RunAdmin({"report", "--format", "csv", "MISSING.GDX"}, dir_.Path());
  EXPECT_EQ(run.exit, 66);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FirstLine(run.err), "MISSING.GDX: error: cannot read: No such file or directory");
}

}  // namespace
