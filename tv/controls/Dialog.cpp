/*
 * Runs modal dialogs and translates their closing keys into commands. handleEvent() lets the
 * window and its controls go first for keys, then turns what is left of Esc and Enter into new
 * events; an ending command finally reaches endModal(). execDialog() wraps the whole life of a
 * dialog, from insertion into the desktop to destruction.
 */
#include "tv/controls/Dialog.h"

#include "tv/core/Colors.h"
#include "tv/core/Desktop.h"
#include "tv/core/Keys.h"
#include "tv/core/Program.h"

namespace {

constexpr std::uint8_t kGrayDialogFirst = app_color::kGrayDialogFirst;

// Maps the dialog's 32 colour indices onto consecutive application colours: index 10, the normal
// button, becomes kGrayDialogFirst + 9.
TPalette grayDialogPalette() {
  return TPalette{kGrayDialogFirst + 0,  kGrayDialogFirst + 1,  kGrayDialogFirst + 2,  kGrayDialogFirst + 3,
                  kGrayDialogFirst + 4,  kGrayDialogFirst + 5,  kGrayDialogFirst + 6,  kGrayDialogFirst + 7,
                  kGrayDialogFirst + 8,  kGrayDialogFirst + 9,  kGrayDialogFirst + 10, kGrayDialogFirst + 11,
                  kGrayDialogFirst + 12, kGrayDialogFirst + 13, kGrayDialogFirst + 14, kGrayDialogFirst + 15,
                  kGrayDialogFirst + 16, kGrayDialogFirst + 17, kGrayDialogFirst + 18, kGrayDialogFirst + 19,
                  kGrayDialogFirst + 20, kGrayDialogFirst + 21, kGrayDialogFirst + 22, kGrayDialogFirst + 23,
                  kGrayDialogFirst + 24, kGrayDialogFirst + 25, kGrayDialogFirst + 26, kGrayDialogFirst + 27,
                  kGrayDialogFirst + 28, kGrayDialogFirst + 29, kGrayDialogFirst + 30, kGrayDialogFirst + 31};
}

bool endsDialog(Command command) {
  return command == cmOK || command == cmCancel || command == cmYes || command == cmNo;
}

}  // namespace

TDialog::TDialog(const TRect& bounds, std::string dialogTitle) : TWindow(bounds, std::move(dialogTitle), wnNoNumber) {
  flags = wfMove | wfClose;
  palette = wpGrayWindow;
  growMode = 0;
}

void TDialog::handleEvent(TEvent& event) {
  const bool modal = getState(sfModal);
  // Caught before TWindow sees it, so closing a modal dialog ends it as cancelled. A close aimed
  // at another view passes through.
  if (modal && event.what == evCommand && event.message.command == cmClose &&
      (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
    clearEvent(event);
    endModal(cmCancel);
    return;
  }
  TWindow::handleEvent(event);
  // A control that used the key has cleared the event, so Enter on a focused button does not press
  // the default one too.
  if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbEsc) {
      TEvent cancel;
      cancel.what = evCommand;
      cancel.message.command = cmCancel;
      putEvent(cancel);
      clearEvent(event);
    } else if (event.keyDown.keyCode == kbEnter) {
      TEvent pressDefault;
      pressDefault.what = evBroadcast;
      pressDefault.message.command = cmDefault;
      putEvent(pressDefault);
      clearEvent(event);
    }
  } else if (event.what == evCommand && modal && endsDialog(event.message.command)) {
    const Command command = event.message.command;
    clearEvent(event);
    // Cancel skips valid(), so bad input cannot keep the user in the dialog; for other commands a
    // refusal leaves it open.
    if (command == cmCancel || valid(command)) endModal(command);
  }
}

bool TDialog::valid(Command command) { return command == cmCancel || TWindow::valid(command); }

const TPalette& TDialog::getPalette() const {
  static const TPalette gray = grayDialogPalette();
  return gray;
}

Command execDialog(std::unique_ptr<TDialog> dialog, const std::function<void(Command)>& collect) {
  // After shutdown there is nothing to show a dialog on: it ends as cancelled.
  TDesktop* desktop = TProgram::application != nullptr ? TProgram::application->desktop : nullptr;
  // The dialog is released unshown and collect is not called.
  if (desktop == nullptr) return cmCancel;
  TDialog* shown = desktop->insertView(std::move(dialog));
  const Command result = desktop->execView(shown);
  // Must run before destroy(), which ends the dialog whose data it reads.
  if (collect) collect(result);
  desktop->destroy(shown);
  return result;
}

TPoint desktopSize() {
  const TProgram* program = TProgram::application;
  if (program == nullptr || program->desktop == nullptr) return {};
  return program->desktop->size;
}

TRect centredOnDesktop(int width, int height) {
  const TPoint area = desktopSize();
  // On an 80 by 23 desktop, 40 by 10 gives the corner (20, 6) and the opposite corner (60, 16). A
  // size larger than the desktop gives a negative origin.
  const int x = (area.x - width) / 2;
  const int y = (area.y - height) / 2;
  return TRect(x, y, x + width, y + height);
}
