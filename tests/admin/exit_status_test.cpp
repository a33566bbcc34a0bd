// Every exam-admin command's exit statuses, as its manual page lists them:
// one call per status, run as a process in a temporary directory.
#include <gtest/gtest.h>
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

class AdminExitStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(AdminProgram().empty()) << "EXAM_BUILD_DIR not set";
    ASSERT_TRUE(fs::exists(AdminProgram())) << AdminProgram();
    // This test program carries the settings record, as the exam does.
    fs::copy_file("/proc/self/exe", kExamExecutableName);
    dir_.Write("NOEXAM.EXE", "not a program\n");
    fs::create_symlink(kExamExecutableName, "LINK.EXE");
    dir_.Write("PROB1.QSN", "Q:What is 6 times 7?\r\nA:42\r\n");
    dir_.Write("SEEN.QSN", "Q:x\r\n");
    dir_.Write("NOANSWER.QSN", "Q:What is it?\r\n");
    fs::create_hard_link("SEEN.QSN", "SEEN.QSX");  // the encoding would write over what it reads
    dir_.Write("GOOD.QSX", "begin 644 GOOD.QSN\r\n`\r\nend\r\n");
    dir_.Write("TAKEN.GDX", "begin 644 TAKEN.GD$\r\n`\r\nend\r\n");
    dir_.Write("TAKEN.GD$", "newer lines\r\n");
    dir_.Write("DAMAGED.QSX", "begin 644 DAMAGED.QSN\r\n#4\r\n");
    dir_.Write("NOHEADER.QSX", "just text\r\n");
    dir_.Write("ADAMS.GD$", "11AM, 48 minutes:Saturday March 14, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n");
    dir_.Write("BANK.xml",
               "<quiz><question type=\"numerical\"><name><text>Six</text></name>"
               "<questiontext format=\"html\"><text>What is 6 times 7?</text></questiontext>"
               "<answer fraction=\"100\"><text>42</text><tolerance>0</tolerance></answer></question></quiz>\n");
    dir_.Write("DTD.xml", "<!DOCTYPE quiz [<!ENTITY e \"x\">]><quiz>&e;</quiz>\n");
  }

  TempDir dir_;
};

TEST_F(AdminExitStatusTest, EachCallExitsWithItsDocumentedStatus) {
  // Reading the process's own memory from address 0 fails with EIO: a read error midway.
  const fs::path proc = fs::path("/proc") / std::to_string(getpid());
  struct Case {
    Words words;
    int exit;
    std::string input = "";
    fs::path where = "";
  };
  const Case cases[] = {
      {{"--version"}, 0},
      {{"--help"}, 0},
      {{}, 64},
      {{"nosuch"}, 64},
      {{"eval", "--version"}, 0},
      {{"eval", "6*7"}, 0},
      {{"eval", "1/0"}, 1},
      {{"eval", "6*"}, 1},
      {{"eval", "-5"}, 64},
      {{"preview", "--version"}, 0},
      {{"preview", "--seed", "1", "PROB1.QSN"}, 0},
      {{"preview", "MISSING.QSN"}, 2},
      {{"preview", "--seed", "-1", "PROB1.QSN"}, 64},
      {{"match", "--version"}, 0},
      {{"match", "42", "42"}, 0},
      {{"match", "42", "41"}, 1},
      {{"match", "42", "4x2"}, 2},
      {{"match", "--letter", "XY", "42", "42"}, 64},
      {{"check", "--version"}, 0},
      {{"check", "--draws", "10", "PROB1.QSN"}, 0},
      {{"check", "--draws", "10", "NOANSWER.QSN"}, 1},
      {{"check", "MISSING.QSN"}, 66},
      {{"check", "--draws", "0", "PROB1.QSN"}, 64},
      {{"encode", "--version"}, 0},
      {{"encode", "PROB1.QSN", ".QSX"}, 0},
      {{"encode", "bad name.QSN", ".QSX"}, 65},
      {{"encode", "MISSING.QSN", ".QSX"}, 66},
      {{"encode", "SEEN.QSN", ".QSX"}, 73},
      {{"encode", "PROB1.QSN", ""}, 64},
      {{"decode", "--version"}, 0},
      {{"decode", "GOOD.QSX"}, 0},
      {{"decode", "-o", "-", "TAKEN.GDX"}, 0},
      {{"decode", "--force", "TAKEN.GDX"}, 0},
      {{"decode", "DAMAGED.QSX"}, 65},
      {{"decode", "NOHEADER.QSX"}, 65},
      {{"decode", "MISSING.QSX"}, 66},
      {{"decode", "TAKEN.GDX"}, 73},
      {{"decode", "-o", "-", "mem"}, 74, "", proc},
      {{"decode", "-o", "FILE", "GOOD.QSX"}, 64},
      {{"set-password", "--version"}, 0},
      {{"set-password", kExamExecutableName}, 0, "abc\n"},
      {{"set-password", kExamExecutableName}, 65, "\n"},
      {{"set-password", "--allow-empty", kExamExecutableName}, 0, "\n"},
      {{"set-password", "NOEXAM.EXE"}, 65, "abc\n"},
      {{"set-password", "MISSING.EXE"}, 66, "abc\n"},
      {{"set-password", "LINK.EXE"}, 73, "abc\n"},
      {{"set-password"}, 64},
      {{"report", "--version"}, 0},
      {{"report", "--format", "csv", "ADAMS.GD$"}, 0},
      {{"report", "--format", "csv", "DAMAGED.QSX"}, 65},
      {{"report", "--format", "csv", "MISSING.GDX"}, 66},
      {{"report", "--format", "xml", "ADAMS.GD$"}, 64},
      {{"report"}, 64},
      {{"import", "--version"}, 0},
      {{"import", "-o", "imported", "--draws", "10", "BANK.xml"}, 0},
      {{"import", "-o", "imported", "DTD.xml"}, 65},
      {{"import", "-o", "imported", "MISSING.xml"}, 66},
      {{"import", "-o", "PROB1.QSN/imported", "BANK.xml"}, 73},
      {{"import", "--draws", "0", "BANK.xml"}, 64},
      {{"export", "--version"}, 0},
      {{"export", "PROB1.QSN"}, 0},
      {{"export", "MISSING.QSN"}, 66},
      {{"export", "-o", "no/such/bank.xml", "PROB1.QSN"}, 73},
      {{"export"}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const AdminResult run = RunAdmin(c.words, c.where.empty() ? dir_.Path() : c.where, c.input);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    // A call that fails says why on standard error; a wrong call prints its usage there.
    if (c.exit >= 64) {
      EXPECT_NE(run.err, "");
    }
    if (c.exit == 64) {
      EXPECT_NE(run.err.find("usage: exam-admin"), std::string::npos) << run.err;
    }
  }
}

TEST_F(AdminExitStatusTest, VersionIsTheSameEverywhere) {
  const AdminResult main = RunAdmin({"--version"}, dir_.Path());
  ASSERT_EQ(main.out.rfind("exam-admin ", 0), 0u) << main.out;
  for (const char* command :
       {"eval", "preview", "match", "check", "encode", "decode", "set-password", "report", "import", "export"}) {
    const AdminResult run = RunAdmin({command, "--version"}, dir_.Path());
    EXPECT_EQ(run.out, main.out) << command;
    EXPECT_EQ(run.err, "") << command;
  }
}

}  // namespace
