#pragma once

#include <cstdint>

namespace platform {

// The one source of randomness for game logic, seeded per run (the desktop from the clock, the headless
// runner from --seed), so a seed and an input timeline replay exactly. PCG32 (XSH RR): small state, good
// statistics, and the same sequence on every platform and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { setSeed(seed); }
  void setSeed(std::uint64_t seed);

  std::uint32_t nextU32();
  // An integer in [a, b), b excluded; a when the range is empty.
  std::int32_t range(std::int32_t a, std::int32_t b);
  // A float in [a, b], both bounds included.
  float range(float a, float b);
  // A float in [0, 1], both included.
  float value();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace platform
