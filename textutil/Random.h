#pragma once

#include <cstdint>
#include <span>

struct ClockReading;

// Where question variables and answer comparisons draw their numbers from;
// tests substitute a scripted sequence.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // 0 <= r < 1
  virtual double RandomReal() = 0;
  // The next `reals.size()` numbers, in order.
  virtual void RandomReals(std::span<double> reals) {
    for (double& real : reals) real = RandomReal();
  }
};

// The system's one generator: seed = seed * 134775813 + 1 (mod 2^32).
class Random final : public RandomSource {
 public:
  explicit Random(std::uint32_t seed = 0) : seed_(seed) {}
  std::uint32_t Seed() const { return seed_; }
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  double RandomReal() override;
  void RandomReals(std::span<double> reals) override;

 private:
  std::uint32_t seed_;
};

// Low 16 bits hour*256+minute, high 16 bits second*256+hundredth.
std::uint32_t SeedFromTimeOfDay(const ClockReading& now);
