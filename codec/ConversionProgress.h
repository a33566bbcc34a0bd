#pragma once

// Told how far a conversion is, so that a screen can show it.
class ConversionProgress {
 public:
  virtual ~ConversionProgress() = default;
  // `done` of `total` files; called with 0 before the first and after each.
  virtual void Advance(int done, int total) = 0;
};
