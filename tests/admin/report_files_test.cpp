// Which files report takes for logs and how it names them: a student's two
// logs in one directory, entries it cannot look at, names that are not ASCII,
// a plain log that its exam's exit encodes and deletes while the report runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "admin/GradeLogFiles.h"
#include "codec/EncodedFile.h"
#include "fileio/FileIo.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyscallFaults.h"
#include "tests/support/TempDir.h"

namespace {

using Words = std::vector<std::string>;

const std::string kSession =
    "11PM, 50 minutes:Friday March 13, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n"
    "11PM, 50 minutes:Comments typed by the student are marked \"Student comment: \".\r\n"
    "11PM, 51 minutes:Q: One\r\n";

// Removes `name` in `dirFd` and all below it, by descriptors, so that a tree
// deeper than PATH_MAX goes too.
void RemoveTreeAt(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) {
    unlinkat(dirFd, name, 0);
    return;
  }
  for (const char* child : {"d", "SMITH.GD$"}) {
    struct stat info {};
    if (fstatat(fd, child, &info, AT_SYMLINK_NOFOLLOW) == 0) RemoveTreeAt(fd, child);
  }
  close(fd);
  unlinkat(dirFd, name, AT_REMOVEDIR);
}

// The exit conversion encodes the plain log and deletes it between the
// directory's listing and the reading of the log: the encoded form is read,
// and nothing is said to be unreadable.
TEST(ForEachGradeLog, APlainLogEncodedAfterTheListingIsReadInItsEncodedForm) {
  const std::string first = "11PM, 50 minutes:Friday March 13, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n";
  const std::string second = " 9AM,  1 minutes:Monday March 16, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n";
  for (const bool encodedBefore : {false, true}) {
    SCOPED_TRACE(encodedBefore ? "an encoded log from an earlier run" : "the student's first run");
    TempDir dir;
    ScriptedDialogs dialogs;
    if (encodedBefore) {
      dir.Write("LATE.GD$", first);
      ASSERT_TRUE(EncodeFile("LATE.GD$", ".GDX", dialogs));
    }
    dir.Write("LATE.GD$", encodedBefore ? first + second : second);
    bool exitDone = false;
    std::vector<GradeLogSource> logs;
    CollectedLogs walked;
    {
      // The first opening of the plain log runs its exam's exit conversion first.
      const BeforeEachOpen exit([&](const char* path) {
        if (exitDone || !std::string_view(path).ends_with("LATE.GD$")) return;
        exitDone = true;
        EXPECT_TRUE(EncodeFile("LATE.GD$", ".GDX", dialogs));
        EXPECT_TRUE(RemoveFile("LATE.GD$"));
      });
      walked = ForEachGradeLog({"."}, false, [&](GradeLogSource&& log) { logs.push_back(std::move(log)); });
    }
    EXPECT_TRUE(exitDone);
    EXPECT_FALSE(dir.Exists("LATE.GD$"));
    EXPECT_EQ(walked.messages, std::vector<std::string>{});
    EXPECT_FALSE(walked.unreadable);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].path, "./LATE.GDX");
    EXPECT_EQ(logs[0].bytes, encodedBefore ? first + second : second);
  }
}

class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(AdminProgram())) << AdminProgram(); }
  AdminResult Admin(const Words& words) { return RunAdmin(words, dir.Path()); }

  TempDir dir;
};

TEST_F(ReportFiles, TwoLogsOfOneStudentInOneDirectoryAreBothReportedWithAWarning) {
  dir.Write("SMITH.GD$", kSession);
  dir.Write("SMITH.bak.GD$", kSession + "11PM, 52 minutes:Student got correct answer.\r\n11PM, 52 minutes:Q: Two\r\n");
  dir.Write("SMITH.x.GD$", kSession);
  const AdminResult result = Admin({"report", "--format", "csv", "."});
  EXPECT_EQ(result.exit, 0) << result.err;
  EXPECT_EQ(result.err,
            "./SMITH.bak.GD$: warning: a second log of SMITH in this directory, beside ./SMITH.GD$: both are "
            "reported\n"
            "./SMITH.x.GD$: warning: a second log of SMITH in this directory, beside ./SMITH.GD$: both are "
            "reported\n");
  for (const char* log : {"SMITH,./SMITH.GD$,", "SMITH,./SMITH.bak.GD$,", "SMITH,./SMITH.x.GD$,", ",Two,"})
    EXPECT_NE(result.out.find(log), std::string::npos) << log << "\n" << result.out;
}

// A log's copies (plain, encoded, kept aside) are still one log.
TEST_F(ReportFiles, TheCopiesOfOneLogAreStillOneLog) {
  dir.Write("SMITH.GD$", kSession);
  ASSERT_EQ(Admin({"encode", "SMITH.GD$", ".GDX"}).exit, 0);
  dir.Write("SMITH.GD$", kSession + "11PM, 52 minutes:Q: Two\r\n");
  const AdminResult result = Admin({"report", "--format", "csv", "."});
  EXPECT_EQ(result.exit, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.find("SMITH.GDX"), std::string::npos) << result.out;
}

// A directory below PATH_MAX's reach can't be walked: it is named, and the
// report ends with 66, as for any log it cannot read.
TEST_F(ReportFiles, APathTooDeepToReachIsNamedAndTheReportSays66) {
  const std::string level(200, 'd');
  int fd = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::string path = ".";
  for (std::size_t depth = 0; path.size() < PATH_MAX + 200; ++depth) {
    const char* name = depth == 0 ? "d" : level.c_str();
    ASSERT_EQ(mkdirat(fd, name, 0700), 0);
    const int next = openat(fd, name, O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
    path += std::string("/") + name;
  }
  const int log = openat(fd, "SMITH.GD$", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(log, 0);
  ASSERT_EQ(write(log, kSession.data(), kSession.size()), static_cast<ssize_t>(kSession.size()));
  close(log);
  close(fd);
  dir.Write("JONES.GD$", kSession);
  const AdminResult result = Admin({"report", "--format", "csv", "-r", "."});
  EXPECT_EQ(result.exit, 66);
  EXPECT_NE(result.err.find(": error: cannot read: File name too long"), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("JONES"), std::string::npos);
  const int top = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  RemoveTreeAt(top, "d");
  close(top);
}

// A file name is bytes: UTF-8 where it is valid UTF-8, \xHH where it is not.
TEST_F(ReportFiles, AFileNameIsShownAsUtf8WhenItIsValidAndEscapedOtherwise) {
  const struct {
    const char* name;
    const char* path;     // as the report shows it
    const char* student;  // in JSON
  } cases[] = {
      {"\xC3\x84\xC3\x96.GD$", "\xC3\x84\xC3\x96.GD$", "\xC3\x84\xC3\x96"},
      {"M\x9A"
       "LLER.GD$",
       "M\\\\x9ALLER.GD$", "M\xC3\x9CLLER"},
      {"A\xC0\xAF.GD$", "A\\\\xC0\\\\xAF.GD$", "A\xE2\x94\x94\xC2\xBB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    dir.Write(c.name, kSession);
    const AdminResult json = Admin({"report", "--format", "json", c.name});
    EXPECT_EQ(json.exit, 0) << json.err;
    EXPECT_NE(json.out.find(std::string("\"path\": \"") + c.path + "\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(std::string("\"student\": \"") + c.student + "\""), std::string::npos) << json.out;
    const AdminResult table = Admin({"report", "--format", "table", c.name});
    std::string shownPath = c.path;
    for (std::size_t at; (at = shownPath.find("\\\\")) != std::string::npos;) shownPath.erase(at, 1);
    EXPECT_NE(table.out.find(std::string(c.student) + "  " + shownPath), std::string::npos) << table.out;
    std::filesystem::remove(dir.Path() / c.name);
  }
}

// A log that the exam wrote anew after its file was moved during the run
// begins with a line saying so: the report reads on and passes it on as a
// warning, also where the line stands after another file's lines.
TEST_F(ReportFiles, ALogRebuiltDuringTheRunIsReadWithAWarning) {
  const std::string notice =
      " 9AM,  5 minutes:The grade log SMITH.GD$ was deleted during the exam; its lines follow.\r\n";
  dir.Write("SMITH.GD$", notice + kSession);
  dir.Write("JONES.GD$", kSession + notice + kSession);
  const AdminResult result = Admin({"report", "--format", "csv", "JONES.GD$", "SMITH.GD$"});
  EXPECT_EQ(result.exit, 0) << result.err;
  EXPECT_EQ(result.err,
            "JONES.GD$:4: warning: The grade log SMITH.GD$ was deleted during the exam; its lines follow.\n"
            "SMITH.GD$:1: warning: The grade log SMITH.GD$ was deleted during the exam; its lines follow.\n");
  // JONES: two sessions of one question each, the notice no question of its own.
  EXPECT_NE(result.out.find("JONES,JONES.GD$,2026-03-13 23:50,yes,1,One,"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find(",2,The grade log"), std::string::npos) << result.out;
}

}  // namespace
