#pragma once

#include <string>

#include "tv/controls/Dialog.h"

class TMemo;

// A free-text comment of up to 255 characters.
class TCommentDialog : public TDialog {
 public:
  TCommentDialog();
  TMemo* memo = nullptr;
};

// Whatever ends the dialog, the memo's text is returned (line breaks as CR LF).
std::string EditComment();
