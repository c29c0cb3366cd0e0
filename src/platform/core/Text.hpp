#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

// Text of values as the game writes them into diagnostics and labels: integers in decimal, booleans
// "True"/"False", floats in their shortest round-trip form ("-5", "2.5", "0.1").
namespace platform {

std::string toText(std::int64_t value);
std::string toText(double value);
std::string toText(float value);
std::string toText(bool value);
inline std::string toText(const std::string& value) { return value; }
inline std::string toText(const char* value) { return value; }

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
std::string toText(T value) {
  return toText(static_cast<std::int64_t>(value));
}

// Rounding of a float to a whole number with halves to even, as the game's rounded values use. Values
// outside the 32-bit range saturate, so a designer's stray number never becomes undefined behaviour.
std::int32_t roundHalfEven(double value);

}  // namespace platform
