#include "platform/core/Clock.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

std::int64_t Clock::toNanos(double seconds) {
  if (std::isnan(seconds)) return 0;
  // Far beyond any game's lifetime; keeps the conversion defined for a designer's huge value.
  constexpr double kLimit = 1e9 * 1e9;
  double nanos = std::clamp(seconds * kNanosPerSecond, -kLimit, kLimit);
  return static_cast<std::int64_t>(std::llround(nanos));
}

void Clock::advance(double realSeconds) {
  double real = std::clamp(std::isnan(realSeconds) ? 0.0 : realSeconds, 0.0, kMaxFrameSeconds);
  double exact = real * static_cast<double>(timeScale_) * kNanosPerSecond + carryNanos_;
  auto step = static_cast<std::int64_t>(std::llround(exact));
  carryNanos_ = exact - static_cast<double>(step);
  nowNanos_ += step;
  deltaTime_ = static_cast<float>(static_cast<double>(step) / kNanosPerSecond);
  unscaledDeltaTime_ = static_cast<float>(real);
}

void Clock::setTimeScale(float scale) {
  // A negative or non-number scale would run time backwards; the engine treats it as stopped.
  timeScale_ = (std::isnan(scale) || scale < 0.0f) ? 0.0f : scale;
}

}  // namespace platform
