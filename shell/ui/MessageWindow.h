#pragma once

#include <string>
#include <vector>

#include "tv/controls/Dialog.h"

inline constexpr int kMaxMessageLines = 10;

// Up to ten lines at once, each shown as it stands on a row of its own; no
// buttons: Escape or the close icon ends it.
class TMessageWindow : public TDialog {
 public:
  explicit TMessageWindow(const std::vector<std::string>& lines);
};

Command ShowMessageLines(const std::vector<std::string>& lines);
