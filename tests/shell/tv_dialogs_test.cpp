// Boxes asked for after the program has shut down (a late error during the
// exit conversion): standard error instead of a crash.
#include <gtest/gtest.h>

#include <memory>

#include "shell/ui/TvDialogs.h"
#include "tv/controls/MsgBox.h"
#include "tv/core/Program.h"
#include "tv/terminal/VirtualBackend.h"

namespace {

class ShutDownProgram : public ::testing::Test {
 protected:
  ShutDownProgram() : program(std::make_unique<VirtualBackend>(TPoint{80, 25})) {
    program.initialise();
    program.shutDown();
  }

  TApplication program;
  TvDialogs dialogs{program};
};

TEST_F(ShutDownProgram, BoxesGoToStandardError) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(dialogs.MessageBox(MessageKind::Error, "Can't write SMITH.GDX;Major error"), Reply::OK);
  EXPECT_EQ(dialogs.ShowMessageLines({"one", "two"}), Reply::Cancel);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: Can't write SMITH.GDX;Major error\ninfo: one\ninfo: two\n");
  std::string typed = "kept";
  EXPECT_EQ(dialogs.InputBox("Title", "Label", typed, 8, false), Reply::Cancel);
  EXPECT_EQ(typed, "kept");
  EXPECT_EQ(dialogs.ChooseFile("*.QSN", "Choose", "Name", 1), std::nullopt);
  EXPECT_EQ(dialogs.EditComment(), "");
}

TEST_F(ShutDownProgram, DialogsOfTheWindowingLayerEndCancelled) {
  EXPECT_EQ(messageBox("Late", mfError | mfOKButton), cmCancel);
}

}  // namespace
