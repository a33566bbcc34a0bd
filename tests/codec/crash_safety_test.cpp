// The exit conversion killed at one file operation after another: every
// question and log must survive each kill in at least one complete form, and
// the next start-up and exit must bring the directory back to normal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "codec/EncodedFile.h"
#include "tests/codec/CodecTestSupport.h"

namespace {

class CrashSafetyTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(errors); }

  void SetUp() override {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace can't trace here";
  }

  // The directory as a run leaves it before its exit conversion.
  void MakeRunDirectory() {
    for (const std::string& name : Entries(dir.Path())) std::filesystem::remove_all(dir.Path() / name);
    PutEncoded("A.QSN", ".QSX", items["A"].content);
    dir.Write("A.QSN", items["A"].content);
    PutEncoded("B.QSN", ".QSX", items["B"].content);
    dir.Write("B.DON", items["B"].content);  // solved during the run
    dir.Write("C.QSN", items["C"].content);  // put in by the proctor
    PutEncoded("SMITH.GD$", ".GDX", "older log\r\n");
    dir.Write("SMITH.GD$", items["SMITH"].content);
    dir.Write("JONES.GD$", items["JONES"].content);
  }

  // Runs the driver, under strace killing it at the `when`-th call of
  // `syscall` when one is given; true when it ran to its end.
  bool RunDriver(const std::string& step, const std::string& syscall = "", int when = 0) {
    std::string command = std::string(CONVERT_DRIVER) + " " + step + " 2>'" + errors.string() + "'";
    if (!syscall.empty())
      // LeakSanitizer can't run under a tracer; leaks are checked in the untraced runs.
      command = "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e trace=" + syscall + " -e inject=" + syscall +
                ":signal=KILL:when=" + std::to_string(when) + " " + command;
    const int status = std::system(("cd '" + dir.Path().string() + "' && " + command + " 2>/dev/null").c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  void ExpectNormalState(const std::string& point) {
    std::set<std::string> expected;
    for (const auto& [name, item] : items) {
      expected.insert(item.encodedForm);
      EXPECT_EQ(DecodedContent(dir.Path() / item.encodedForm), item.content) << name << " after " << point;
    }
    EXPECT_EQ(Entries(dir.Path()), expected) << point;
  }

  TempDir dir;
  // The driver's messages, kept outside the directory it works on.
  std::filesystem::path errors = dir.Path().string() + ".err";
  std::map<std::string, SavedItem> items{
      {"A", {"Q:first question\r\nA:1\r\n" + AwkwardBytes(150000, 1), {"A.QSN"}, "A.QSX"}},
      {"B", {"Q:solved question\r\nA:2\r\n" + AwkwardBytes(90000, 2), {"B.DON", "B.QSN"}, "B.QSX"}},
      {"C", {"Q:new question\r\nA:3\r\n", {"C.QSN"}, "C.QSX"}},
      {"SMITH", {"older log\r\nand the lines of this run\r\n" + AwkwardBytes(70000, 3), {"SMITH.GD$"}, "SMITH.GDX"}},
      {"JONES", {"first log\r\n", {"JONES.GD$"}, "JONES.GDX"}},
  };
};

TEST_F(CrashSafetyTest, KilledExitLosesNothingAndTheNextRunRecovers) {
  int kills = 0;
  for (const char* syscall : {"openat", "write", "fsync", "syncfs", "rename", "renameat2", "link", "unlink", "close"}) {
    for (int when = 1;; ++when) {
      MakeRunDirectory();
      const bool finished = RunDriver("exit", syscall, when);
      const std::string point = std::string(syscall) + " #" + std::to_string(when);
      for (const auto& [name, item] : items) EXPECT_TRUE(HasCompleteForm(dir, item)) << name << " killed at " << point;
      ASSERT_TRUE(RunDriver("startup")) << point;
      EXPECT_EQ(ReadFile(errors), "") << point;
      ASSERT_TRUE(RunDriver("exit")) << point;
      EXPECT_EQ(ReadFile(errors), "") << point;
      ExpectNormalState(point);
      if (finished) break;
      ++kills;
      ASSERT_LT(when, 500) << syscall << " never let the driver finish";
    }
  }
  // Each of the file operations above was hit somewhere.
  EXPECT_GT(kills, 40);
}

}  // namespace
