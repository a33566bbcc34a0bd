#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

// Items handed from one thread to others in the order they were put, at
// most `room` of them waiting. A taker that found nothing is woken when a
// few have come, not for each, and the putter that found no room when half
// of it is free: each wake-up costs the kernel more than an item does.
template <typename T>
class HandOver {
 public:
  // A taker goes on taking at least down to half the room, where the putter is woken: never do both wait.
  explicit HandOver(std::size_t room) : room_(room), wakeAt_(room / 2 + 1 < kWakeAt ? room / 2 + 1 : kWakeAt) {}

  // False, and the item dropped, once Stop was called.
  bool Put(T&& item) {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return stopped_ || items_.size() < room_; });
    if (stopped_) return false;
    items_.push_back(std::move(item));
    if (items_.size() == wakeAt_) itemsCame_.notify_all();
    return true;
  }

  // The next item; nothing once it was closed and every item was taken, or once stopped.
  std::optional<T> Take() {
    std::unique_lock lock(mutex_);
    itemsCame_.wait(lock, [this] { return closed_ || stopped_ || items_.size() >= wakeAt_; });
    if (stopped_ || items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    if (items_.size() == room_ / 2) roomMade_.notify_one();
    return item;
  }

  // Nothing more will be put.
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    itemsCame_.notify_all();
  }

  // Nothing more is wanted: what waits is dropped, and every call returns at once.
  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    items_.clear();
    itemsCame_.notify_all();
    roomMade_.notify_all();
  }

 private:
  static constexpr std::size_t kWakeAt = 16;

  const std::size_t room_;
  const std::size_t wakeAt_;
  std::mutex mutex_;
  std::condition_variable itemsCame_;
  std::condition_variable roomMade_;
  std::deque<T> items_;
  bool closed_ = false;
  bool stopped_ = false;
};
