#pragma once

#include <cmath>
#include <limits>

// The distance from got to the exact value, in units in the last place of the floating type T at the exact
// value (the smaller unit just below a power of two). Shared by the maths tests and the accuracy sweep.
template <typename T>
double ulpError(T got, long double exact) {
  long double magnitude = std::fabs(exact);
  T rounded = static_cast<T>(magnitude);
  T below = static_cast<long double>(rounded) > magnitude ? std::nextafter(rounded, T(0)) : rounded;
  long double ulp = static_cast<long double>(std::nextafter(below, std::numeric_limits<T>::infinity())) - below;
  if (below == 0) ulp = std::numeric_limits<T>::denorm_min();
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}
