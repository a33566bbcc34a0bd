#include "textutil/Random.h"

#include "textutil/Clock.h"

double Random::RandomReal() {
  seed_ = seed_ * 134775813u + 1u;
  return static_cast<double>(seed_) / 4294967296.0;
}

std::uint32_t SeedFromTimeOfDay(const ClockReading& now) {
  const std::uint32_t low = static_cast<std::uint32_t>(now.Hour * 256 + now.Minute) & 0xFFFFu;
  const std::uint32_t high = static_cast<std::uint32_t>(now.Second * 256 + now.Hundredths) & 0xFFFFu;
  return (high << 16) | low;
}
