#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tv/core/View.h"

// A view made of subviews. It owns them; they are kept in z-order, and the
// last inserted is on top.
class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  // Inserts on top (or just behind `target`) and returns the inserted view.
  TView* insert(std::unique_ptr<TView> view);
  TView* insertBefore(std::unique_ptr<TView> view, TView* target);
  template <class V>
  V* insertView(std::unique_ptr<V> view) {
    return static_cast<V*>(insert(std::move(view)));
  }
  std::unique_ptr<TView> remove(TView* view);
  void destroy(TView* view);

  // Moves `view` to the top (toTop), or just above `target` (null: to the bottom).
  void reorder(TView* view, TView* target, bool toTop);
  // A subview was shown or hidden: the selection follows.
  void visibilityChanged(TView* view);

  // Subviews from the top of the z-order down.
  const std::vector<TView*>& subviewsTopDown() const;
  TView* first() const;  // the topmost, or null
  TView* firstThat(const std::function<bool(TView*)>& test) const;
  // Top down; views removed by the action on the way are skipped.
  void forEach(const std::function<void(TView*)>& action) const;

  // Focus.
  TView* current = nullptr;  // the selected subview
  void setCurrent(TView* view);
  void selectNext(bool forwards);
  bool focusNext(bool forwards);

  // Modal execution: runs an event loop until endModal.
  Command execView(TView* view);
  Command execute() override;
  void endModal(Command command) override;

  void changeBounds(const TRect& bounds) override;
  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(std::uint16_t mask, bool enable) override;
  bool valid(Command command) override;
  std::uint16_t getHelpCtx() const override;

  // Where an event is offered: pre-process, the focused view, post-process.
  enum class Phase { Focused, PreProcess, PostProcess };
  Phase phase = Phase::Focused;
  Command endState = 0;

 protected:
  void destroyAll();

 private:
  bool owns(const TView* view) const;
  void deliver(TView* view, TEvent& event);
  void drawShadow(const TView& view);
  TView* firstSelectable() const;

  std::vector<std::unique_ptr<TView>> subviews_;  // bottom to top
  mutable std::vector<TView*> topDown_;
};
