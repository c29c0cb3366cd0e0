#include "platform/core/Random.hpp"

namespace platform {

void Random::setSeed(std::uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  nextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  nextU32();
}

std::uint32_t Random::nextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::int32_t Random::range(std::int32_t a, std::int32_t b) {
  if (b <= a) return a;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely: drop the top sliver that does not divide evenly.
  std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
  std::uint32_t draw = nextU32();
  while (draw < limit) draw = nextU32();
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) + draw % span);
}

float Random::value() {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes both 0 and 1 reachable.
  constexpr double kMax = static_cast<double>((1u << 24u) - 1u);
  return static_cast<float>(static_cast<double>(nextU32() >> 8u) / kMax);
}

float Random::range(float a, float b) {
  double t = value();
  auto result = static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * t);
  // Rounding of the product may step just outside the bounds; keep the contract exact.
  float lo = a < b ? a : b;
  float hi = a < b ? b : a;
  if (result < lo) result = lo;
  if (result > hi) result = hi;
  return result;
}

}  // namespace platform
