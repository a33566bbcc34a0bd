#include "shell/CommentCommand.h"

#include <string>

#include "exam/Dialogs.h"
#include "exam/LogSink.h"
#include "textutil/Text.h"
#include "textutil/TextHelpers.h"

namespace {

constexpr int kCommentMargin = 75;

}  // namespace

void CommentCommand(LogSink& log, Dialogs& dialogs) {
  std::string comment = LimitText(dialogs.EditComment());
  while (!comment.empty()) {
    WrappedLine piece = WrapToMargin(comment, kCommentMargin, false);
    log.LogLine(piece.Line);
    comment = std::move(piece.Rest);
  }
}
