// The exit conversion killed at one file operation after another: every
// question and log must survive each kill in at least one complete form, and
// the next start-up and exit must bring the directory back to normal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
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

  // The directory between runs: every item in its encoded form only.
  void MakeRestingDirectory() {
    ClearDirectory(dir);
    for (const auto& [name, item] : items) {
      const bool log = item.encodedForm.ends_with(".GDX");
      PutEncoded(name + (log ? ".GD$" : ".QSN"), log ? ".GDX" : ".QSX", item.content);
    }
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

  // `step` killed at one call of each of `syscalls` after another, on the
  // directory `make` leaves: after each kill every item is complete, and a
  // start-up and an exit bring the directory back to normal without a message.
  void KillAtEveryCall(const std::string& step, std::initializer_list<const char*> syscalls,
                       const std::function<void()>& make, int& kills) {
    for (const char* syscall : syscalls) {
      for (int when = 1;; ++when) {
        make();
        const bool finished = RunDriver(step, syscall, when);
        const std::string point = std::string(syscall) + " #" + std::to_string(when);
        for (const auto& [name, item] : items) EXPECT_TRUE(HasCompleteForm(dir, item)) << name << " killed at " << point;
        ASSERT_TRUE(RunDriver("startup SMITH")) << point;
        EXPECT_EQ(ReadFile(errors), "") << point;
        ASSERT_TRUE(RunDriver("exit")) << point;
        EXPECT_EQ(ReadFile(errors), "") << point;
        ExpectNormalState(point);
        if (finished) break;
        ++kills;
        ASSERT_LT(when, 500) << syscall << " never let the driver finish";
      }
    }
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
  KillAtEveryCall("exit", {"openat", "write", "fsync", "syncfs", "rename", "renameat2", "link", "unlink", "close"},
                  [this] { MakeRunDirectory(dir, items, "older log\r\n", items.at("SMITH").content); }, kills);
  // Each of the file operations above was hit somewhere.
  EXPECT_GT(kills, 40);
}

TEST_F(CrashSafetyTest, KilledStartUpLosesNothingAndTheNextRunRecovers) {
  int kills = 0;
  // The start-up and SMITH's sign-in, which decodes SMITH's log.
  KillAtEveryCall("startup SMITH", {"openat", "read", "write", "syncfs", "fsync", "renameat2", "link", "unlink", "close"},
                  [this] { MakeRestingDirectory(); }, kills);
  EXPECT_GT(kills, 20);
}

}  // namespace
