// A grade-log session and the exit conversion, with one system call after
// another made to fail: every line the log reported written must be on disk,
// every question and log must exist in at least one complete form, and the
// next start-up and exit must bring the directory back to normal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "codec/FileSetConversion.h"
#include "shell/GradeLog.h"
#include "tests/codec/CodecTestSupport.h"
#include "tests/support/FixedClock.h"
#include "tests/support/LogTexts.h"
#include "tests/support/SyscallFaults.h"

namespace {

constexpr char kLog[] = "SMITH.GD$";
constexpr char kOlderLog[] = "older log\r\n";
constexpr int kSessionLines = 3;

class FaultWalkTest : public ::testing::Test {
 protected:
  // In a child: the session's log lines and the exit conversion with call
  // `nth` of `which` failing; the texts of the lines the log took. True when
  // the fault was reached.
  static bool RunWithFault(Syscall which, int nth, std::vector<std::string>& taken) {
    int told[2];
    if (pipe(told) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
      close(told[0]);
      ScriptedDialogs dialogs;
      const FixedClock clock;
      const SyscallFaults faults(which, nth, which == Syscall::Write ? ENOSPC : EIO);
      {
        GradeLog log(dialogs, clock);
        log.Open(kLog);
        for (int i = 0; i < kSessionLines && log.IsOpen(); ++i) {
          const std::string text = "line " + std::to_string(i) + "\n";
          log.LogLine(text.substr(0, text.size() - 1));
          // A line is reported written once LogLine has returned with the log still open.
          if (log.IsOpen() && write(told[1], text.data(), text.size()) < 0) std::_Exit(2);
        }
        if (log.IsOpen()) log.Close();
      }
      ConvertAtExit(dialogs);
      std::_Exit(faults.Fired() ? 0 : 1);
    }
    close(told[1]);
    std::string reported;
    char buffer[256];
    for (ssize_t got; (got = read(told[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, static_cast<std::size_t>(got));
    close(told[0]);
    int status = 0;
    waitpid(child, &status, 0);
    taken.clear();
    for (std::size_t start = 0, end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1)
      taken.push_back(reported.substr(start, end - start));
    // Stopped with an error number (a stop of the log) or ran through: the fault was reached unless it said 1.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  }

  // The log's content holds the older log and every line it took.
  static bool HoldsTheLog(const std::string& content, const std::vector<std::string>& taken) {
    if (content.rfind(kOlderLog, 0) != 0) return false;
    const std::vector<std::string> texts = LogTexts(content.substr(sizeof kOlderLog - 1));
    for (const std::string& line : taken)
      if (std::find(texts.begin(), texts.end(), line) == texts.end()) return false;
    return true;
  }

  bool LogHasCompleteForm(const std::vector<std::string>& taken) {
    return (dir.Exists(kLog) && HoldsTheLog(dir.Read(kLog), taken)) ||
           (dir.Exists("SMITH.GDX") && HoldsTheLog(DecodedContent(dir.Path() / "SMITH.GDX"), taken));
  }

  void ExpectNormalStateAfterTheNextRun(const std::vector<std::string>& taken, const std::string& point) {
    ScriptedDialogs dialogs;
    ConvertAtStartUp(dialogs);
    ConvertAtExit(dialogs);
    EXPECT_TRUE(dialogs.Calls().empty()) << point;
    std::set<std::string> expected{"SMITH.GDX"};
    for (const auto& [name, item] : items) {
      expected.insert(item.encodedForm);
      EXPECT_EQ(DecodedContent(dir.Path() / item.encodedForm), item.content) << name << " after " << point;
    }
    EXPECT_TRUE(HoldsTheLog(DecodedContent(dir.Path() / "SMITH.GDX"), taken)) << point;
    EXPECT_EQ(Entries(dir.Path()), expected) << point;
  }

  TempDir dir;
  std::map<std::string, SavedItem> items{
      {"A", {"Q:first question\r\nA:1\r\n" + AwkwardBytes(150000, 1), {"A.QSN"}, "A.QSX"}},
      {"B", {"Q:solved question\r\nA:2\r\n" + AwkwardBytes(9000, 2), {"B.DON", "B.QSN"}, "B.QSX"}},
      {"C", {"Q:new question\r\nA:3\r\n", {"C.QSN"}, "C.QSX"}},
      {"JONES", {"first log\r\n", {"JONES.GD$"}, "JONES.GDX"}},
  };
};

TEST_F(FaultWalkTest, EveryFailingCallKeepsEveryReportedLineAndEveryFile) {
  int points = 0;
  std::vector<std::string> taken;
  for (int call = 0; call < static_cast<int>(Syscall::Count); ++call) {
    const auto which = static_cast<Syscall>(call);
    for (int nth = 1;; ++nth) {
      MakeRunDirectory(dir, items, kOlderLog, kOlderLog);
      if (!RunWithFault(which, nth, taken)) break;
      ++points;
      const std::string point = std::string(SyscallName(which)) + " #" + std::to_string(nth);
      EXPECT_TRUE(LogHasCompleteForm(taken)) << point;
      for (const auto& [name, item] : items) EXPECT_TRUE(HasCompleteForm(dir, item)) << name << " after " << point;
      ExpectNormalStateAfterTheNextRun(taken, point);
      ASSERT_LT(nth, 2000) << SyscallName(which) << " never ran out";
    }
  }
  // The session and the conversion write, sync, rename and remove: each was failed somewhere.
  EXPECT_GT(points, 100);
}

}  // namespace
