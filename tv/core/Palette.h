#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// A view's palette maps its colour indices (from 1) to indices of its
// owner's palette, and so on up to the application, whose palette holds the
// attributes themselves.
class TPalette {
 public:
  TPalette() = default;
  TPalette(std::initializer_list<std::uint8_t> entries) : entries_(entries) {}

  int size() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  std::uint8_t operator[](int index) const { return entries_[static_cast<std::size_t>(index - 1)]; }

 private:
  std::vector<std::uint8_t> entries_;
};
