#pragma once

#include <map>
#include <string>
#include <vector>

#include "tv/controls/Dialog.h"
#include "tv/core/View.h"

class TInputLine;
class TListBox;

// The texts entered before in this run, one list per history number,
// newest first, without repeats.
class HistoryStore {
 public:
  static constexpr std::size_t kMaxEntries = 20;

  void add(int id, const std::string& text);
  const std::vector<std::string>& entries(int id) const;
  void clear() { lists_.clear(); }

 private:
  std::map<int, std::vector<std::string>> lists_;
};

// The store the program's history lists share.
HistoryStore& historyStore();

// The small drop-down of earlier entries; Enter or a double click takes
// the focused one, Esc closes it.
class THistoryWindow : public TDialog {
 public:
  THistoryWindow(const TRect& bounds, const std::vector<std::string>& entries);

  std::string selection() const;
  void handleEvent(TEvent& event) override;

 private:
  TListBox* list_ = nullptr;
};

// The icon beside an input line that opens its history (a click, or Down
// in the input line). It records the line's text when the dialog
// broadcasts cmRecordHistory.
class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* input, int listId);

  void openList();

  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;

  TInputLine* link;
  int historyId;
};
