/*
 * Formats numbers and booleans as text, and rounds doubles to 32-bit integers.
 */
#include "platform/core/Text.hpp"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace platform {

std::string toText(std::int64_t value) { return fmt::format("{}", value); }

std::string toText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", value);
}

std::string toText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", value);
}

std::string toText(bool value) { return value ? "True" : "False"; }

std::int32_t roundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  // Infinities end at the limits below, but a NaN would fail both tests and reach the cast, so it
  // returns earlier.
  double rounded = std::nearbyint(value);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace platform
