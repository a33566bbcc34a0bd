// Collecting the logs of a seat whose exam ends while the report runs: the
// exit conversion encodes the plain log and deletes it between the
// directory's listing and the reading of the log.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "admin/GradeLogFiles.h"
#include "codec/EncodedFile.h"
#include "fileio/FileIo.h"
#include "fileio/Syscalls.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kFirst = "11PM, 50 minutes:Friday March 13, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n";
const std::string kSecond = " 9AM,  1 minutes:Monday March 16, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n";

bool exitDone = false;

// The first opening of the plain log runs its exam's exit conversion first.
int OpenAfterTheExit(const char* path, int flags, mode_t mode) {
  if (!exitDone && std::string_view(path).ends_with("LATE.GD$")) {
    exitDone = true;
    ScriptedDialogs dialogs;
    EXPECT_TRUE(EncodeFile("LATE.GD$", ".GDX", dialogs));
    EXPECT_TRUE(RemoveFile("LATE.GD$"));
  }
  return RealSyscalls().Open(path, flags, mode);
}

TEST(CollectGradeLogs, APlainLogEncodedAfterTheListingIsReadInItsEncodedForm) {
  for (const bool encodedBefore : {false, true}) {
    SCOPED_TRACE(encodedBefore ? "an encoded log from an earlier run" : "the student's first run");
    TempDir dir;
    ScriptedDialogs dialogs;
    if (encodedBefore) {
      dir.Write("LATE.GD$", kFirst);
      ASSERT_TRUE(EncodeFile("LATE.GD$", ".GDX", dialogs));
    }
    dir.Write("LATE.GD$", encodedBefore ? kFirst + kSecond : kSecond);
    exitDone = false;
    Syscalls().Open = &OpenAfterTheExit;
    const CollectedLogs collected = CollectGradeLogs({"."}, false);
    Syscalls() = RealSyscalls();
    EXPECT_TRUE(exitDone);
    EXPECT_FALSE(dir.Exists("LATE.GD$"));
    EXPECT_EQ(collected.messages, std::vector<std::string>{});
    EXPECT_FALSE(collected.unreadable);
    ASSERT_EQ(collected.logs.size(), 1u);
    EXPECT_EQ(collected.logs[0].path, "./LATE.GDX");
    EXPECT_EQ(collected.logs[0].bytes, encodedBefore ? kFirst + kSecond : kSecond);
  }
}

}  // namespace
