#include "textutil/Random.h"

#include "textutil/Clock.h"

namespace {

constexpr std::uint32_t kMultiplier = 134775813u;
constexpr double kScale = 4294967296.0;  // 2^32

// One step of the generator: the seed moves on and gives the next number.
double NextReal(std::uint32_t& seed) {
  seed = seed * kMultiplier + 1u;
  return static_cast<double>(seed) / kScale;
}

}  // namespace

double Random::RandomReal() { return NextReal(seed_); }

// The seed kept in a register for the whole run of draws.
void Random::RandomReals(std::span<double> reals) {
  std::uint32_t seed = seed_;
  for (double& real : reals) real = NextReal(seed);
  seed_ = seed;
}

std::uint32_t SeedFromTimeOfDay(const ClockReading& now) {
  const std::uint32_t low = static_cast<std::uint32_t>(now.Hour * 256 + now.Minute) & 0xFFFFu;
  const std::uint32_t high = static_cast<std::uint32_t>(now.Second * 256 + now.Hundredths) & 0xFFFFu;
  return (high << 16) | low;
}
