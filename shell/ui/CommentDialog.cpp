/*
 * Lays out the comment dialog and runs it, handing the memo's text back as a plain string limited
 * to 255 characters.
 */
#include "shell/ui/CommentDialog.h"

#include <memory>

#include "tv/controls/Button.h"
#include "tv/controls/Label.h"
#include "tv/controls/Memo.h"
#include "tv/controls/ScrollBar.h"

namespace {
constexpr int kCommentLimit = 255;
}

TCommentDialog::TCommentDialog() : TDialog(TRect(1, 1, 71, 18), "Comment") {
  auto* scrollBar = static_cast<TScrollBar*>(insert(std::make_unique<TScrollBar>(TRect(69, 2, 70, 9))));
  memo = static_cast<TMemo*>(insert(std::make_unique<TMemo>(TRect(2, 2, 68, 9), scrollBar, kCommentLimit)));
  insert(std::make_unique<TLabel>(TRect(1, 1, 24, 2), "~C~omment, 255 char max.", memo));
  insert(std::make_unique<TButton>(TRect(56, 9, 68, 11), "Done", cmOK, bfNormal));
  memo->select();
  memo->setText(" ");
}

std::string EditComment() {
  auto dialog = std::make_unique<TCommentDialog>();
  // Taken before the dialog is moved into execDialog, which leaves the local unique_ptr empty.
  TMemo* memo = dialog->memo;
  std::string text;
  // The text is fetched in the callback, while the memo still exists; after execDialog returns the
  // pointer may no longer be used.
  execDialog(std::move(dialog), [&](Command) { text = memo->getText(); });
  // Line breaks come back as two characters each, so the limit is applied again to the final text.
  return text.substr(0, kCommentLimit);
}
