#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Free bytes of the program's heap: every free chunk the allocator holds,
// including the unused top of each arena (glibc's mallinfo2().fordblks),
// capped at the largest 32-bit signed value.
std::int32_t FreeHeapBytes();

// What the memory gadget shows and when it must redraw.
class FreeMemoryMonitor {
 public:
  using Source = std::function<std::int32_t()>;

  explicit FreeMemoryMonitor(Source source = FreeHeapBytes) : source_(std::move(source)) {}

  std::int32_t LastAmount() const { return lastAmount_; }
  // True when the free amount differs from the one drawn last.
  bool ChangedSinceDrawn() const { return source_() != lastAmount_; }

  // Reads the amount, remembers it as drawn, and gives it right-aligned in
  // `width` columns (a longer number is not cut).
  std::string TextForDrawing(int width);

 private:
  Source source_;
  std::int32_t lastAmount_ = 0;
};
