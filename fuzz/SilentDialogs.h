#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "exam/Dialogs.h"

// Nothing is shown; the fuzz targets only count the messages and note the
// longest, and nothing can be typed.
class SilentDialogs final : public Dialogs {
 public:
  Reply MessageBox(MessageKind, const std::string& text) override {
    ++messages;
    longestMessage = std::max(longestMessage, text.size());
    return Reply::OK;
  }
  Reply InputBox(const std::string&, const std::string&, std::string&, int, bool) override { return Reply::Cancel; }
  Reply ShowMessageLines(const std::vector<std::string>&) override { return Reply::Cancel; }
  std::string EditComment() override { return {}; }
  std::optional<std::string> ChooseFile(const std::string&, const std::string&, const std::string&, int) override {
    return std::nullopt;
  }
  void EnableCommand(Command, bool) override {}

  int messages = 0;
  std::size_t longestMessage = 0;
};
