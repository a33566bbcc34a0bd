#include "shell/ui/TvDialogs.h"

#include "shell/ui/BoxPlacement.h"
#include "shell/ui/CommentDialog.h"
#include "shell/ui/MessageWindow.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"

namespace {
std::uint16_t boxOptions(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return mfError | mfOKButton;
    case MessageKind::Information:
      return mfInformation | mfOKButton;
    case MessageKind::Warning:
      break;
  }
  return mfWarning | mfYesNoCancel;
}
}  // namespace

Command TvDialogs::MessageBox(MessageKind kind, const std::string& text) {
  return messageBoxRect(BottomCentredOnDesktop(kMessageBoxWidth, kMessageBoxHeight), text, boxOptions(kind));
}

Command TvDialogs::InputBox(const std::string& title, const std::string& label, std::string& text, int limit,
                            bool masked) {
  return inputBoxRect(BottomCentredOnDesktop(kInputBoxWidth, kInputBoxHeight), title, label, text, limit, masked);
}

Command TvDialogs::ShowMessageLines(const std::vector<std::string>& lines) { return ::ShowMessageLines(lines); }

std::string TvDialogs::EditComment() { return ::EditComment(); }

std::optional<std::string> TvDialogs::ChooseFile(const std::string& wildcard, const std::string& title,
                                                 const std::string& label, int historyId) {
  auto dialog = std::make_unique<TFileDialog>(wildcard, title, label, fdOpenButton, historyId);
  TFileDialog* chooser = dialog.get();
  std::string chosen;
  const Command ended = execDialog(std::move(dialog), [&](Command) { chosen = chooser->getFileName(); });
  if (ended == cmCancel) return std::nullopt;
  return chosen;
}

void TvDialogs::EnableCommand(Command command, bool enabled) {
  if (enabled)
    program_.enableCommand(command);
  else
    program_.disableCommand(command);
}
