#pragma once

#include <string>

#include "tv/controls/Scroller.h"
#include "tv/controls/Window.h"

struct QuestionStore;

// Draws the question lines of the one store, without their "Q:" tag; it
// keeps no text of its own, so every open window shows the current question.
class TQuestionViewer : public TScroller {
 public:
  TQuestionViewer(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical, const QuestionStore& store);
  void draw() override;

 private:
  const QuestionStore& store_;
};

class TQuestionWindow : public TWindow {
 public:
  TQuestionWindow(const TRect& bounds, const std::string& title, const QuestionStore& store);
};

// The bounds every question window opens with, on the desktop.
TRect QuestionWindowBounds();
