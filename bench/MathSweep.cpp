// Accuracy sweep of the game's maths functions (src/platform/core/MathFunctions.cpp): millions of arguments
// per function against the C library's long double functions, with the largest error in units in the last
// place, how many float results are not the exactly rounded value, and how many differ from glibc's own
// (found behind ours with dlsym). Too long for the test suite; run by hand:
//   build/dev/MathSweep [--count=N]     (N arguments per function and range, default 4,000,000)
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "support/UlpError.hpp"

namespace {

// Compares representations rather than values, so +0 and -0 count as different, while two NaNs
// match whatever their payloads.
template <typename T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0 || (std::isnan(a) && std::isnan(b));
}

// A deterministic stream of 64 random bits (splitmix64).
struct Bits {
  // The fixed seed makes every run with the same count draw the same arguments, so a reported
  // worst case can be reproduced.
  std::uint64_t state = 0x5eed;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  // The shift keeps 53 bits, as many as a double's significand holds, so the scaled factor lies in
  // [0, 1). Narrowing the result to float can still round up to b: for [-1, 1] the largest draw is
  // 1 - 2^-52, which becomes 1.0f.
  double uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1p-53; }
};

struct Tally {
  double worst = 0.0;
  double worstAt = 0.0;
  // Second argument of the worst case. It stays zero in one-argument sweeps, and report() prints
  // it only when it is nonzero.
  double worstAt2 = 0.0;
  long misrounded = 0;
  long differFromLibm = 0;
  long count = 0;
};

// Arguments are printed with %a, whose hexadecimal form is exact, so a worst case can be pasted
// back into a test without loss.
void report(const char* name, const char* range, const Tally& t, bool isFloat) {
  std::printf("%-8s %-26s %9ld  max %.4f ulp at %-26a", name, range, t.count, t.worst, t.worstAt);
  if (t.worstAt2 != 0.0) std::printf(" y/x %-12a", t.worstAt2);
  if (isFloat) std::printf("  not rounded exactly %ld", t.misrounded);
  std::printf("  differ from glibc %ld\n", t.differFromLibm);
}

// RTLD_NEXT starts the search after the object containing this code, skipping the program's own
// definition of the same name. Fn must match the symbol's real signature, as the cast checks
// nothing.
template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using Float1 = float (*)(float);
using Double1 = double (*)(double);
using Float2 = float (*)(float, float);
using Reference1 = long double (*)(long double);

// The name serves both as report label and as the symbol looked up for comparison, so it must be
// the exact C function name. Equal bounds select the sweep over bit patterns instead of an
// interval.
void sweepFloat(const char* name, Float1 ours, Reference1 reference, const char* range, long count, Bits& bits,
                double a, double b) {
  Float1 libm = next<Float1>(name);
  Tally t;
  for (long i = 0; i < count; ++i) {
    float x = 0.0f;
    if (a == b) {
      // Every finite float, evenly spaced in bit patterns.
      auto pattern = static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) * 0x7F800000u) / count);
      // 0x7F800000 is the pattern of infinity, and i < count keeps the quotient below it. With
      // 4,000,000 arguments, i = 1 gives pattern 534. The sign comes from the random stream, since
      // the patterns cover only non-negative values.
      std::memcpy(&x, &pattern, sizeof x);
      if (bits.next() & 1) x = -x;
    } else {
      x = static_cast<float>(bits.uniform(a, b));
    }
    float got = ours(x);
    double error = ulpError(got, reference(x));
    if (error > t.worst) {
      t.worst = error;
      t.worstAt = x;
    }
    // The nearest float is never more than half a unit away, so a larger error proves that a
    // closer one existed.
    if (error > 0.5) ++t.misrounded;
    if (!sameBits(got, libm(x))) ++t.differFromLibm;
    ++t.count;
  }
  report(name, range, t, true);
}

// Works like sweepFloat(), but leaves misrounded at zero and passes false so that report() omits
// it.
void sweepDouble(const char* name, Double1 ours, Reference1 reference, const char* range, long count, Bits& bits,
                 double a, double b) {
  Double1 libm = next<Double1>(name);
  Tally t;
  for (long i = 0; i < count; ++i) {
    double x = 0.0;
    if (a == b) {
      // The mask clears the sign and the lowest exponent bit. The exponent field can then never be
      // all ones, which rules out infinities and NaNs.
      std::uint64_t pattern = bits.next() & 0x7FEFFFFFFFFFFFFF;
      std::memcpy(&x, &pattern, sizeof x);
    } else {
      x = bits.uniform(a, b);
    }
    double got = ours(x);
    double error = ulpError(got, reference(x));
    if (error > t.worst) {
      t.worst = error;
      t.worstAt = x;
    }
    if (!sameBits(got, libm(x))) ++t.differFromLibm;
    ++t.count;
  }
  report(name, range, t, false);
}

// Even iterations draw from the square, odd ones from finite bit patterns, so each half gets about
// count / 2 pairs and both share one tally.
void sweepAtan2(long count, Bits& bits) {
  Float2 libm = next<Float2>("atan2f");
  Tally t;
  for (long i = 0; i < count; ++i) {
    float y = 0.0f;
    float x = 0.0f;
    if (i % 2 == 0) {
      y = static_cast<float>(bits.uniform(-10.0, 10.0));
      x = static_cast<float>(bits.uniform(-10.0, 10.0));
    } else {
      // The remainder stays below infinity's pattern, leaving zeros, subnormals and normal values.
      // Signs are drawn separately for y and x so that all four quadrants occur.
      auto py = static_cast<std::uint32_t>(bits.next() % 0x7F800000u);
      auto px = static_cast<std::uint32_t>(bits.next() % 0x7F800000u);
      std::memcpy(&y, &py, sizeof y);
      std::memcpy(&x, &px, sizeof x);
      if (bits.next() & 1) y = -y;
      if (bits.next() & 1) x = -x;
    }
    float got = atan2f(y, x);
    double error = ulpError(got, atan2l(y, x));
    if (error > t.worst) {
      t.worst = error;
      t.worstAt = y;
      t.worstAt2 = x;
    }
    if (error > 0.5) ++t.misrounded;
    if (!sameBits(got, libm(y, x))) ++t.differFromLibm;
    ++t.count;
  }
  report("atan2f", "[-10,10]^2 + all floats", t, true);
}

}  // namespace

int main(int argc, char** argv) {
  long count = 4'000'000;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--count=")) {
      count = std::stol(std::string(arg.substr(8)));
    } else {
      std::fprintf(stderr, "MathSweep: unknown option '%s'\n", argv[i]);
      return 2;
    }
  }
  // One stream runs through all the sweeps, so adding, removing or reordering a sweep changes the
  // random arguments of those after it.
  Bits bits;
  const double tau = 6.283185307179586;
  sweepFloat("sinf", sinf, sinl, "[-4pi, 4pi]", count, bits, -2 * tau, 2 * tau);
  sweepFloat("sinf", sinf, sinl, "all finite floats", count, bits, 0, 0);
  sweepFloat("cosf", cosf, cosl, "[-4pi, 4pi]", count, bits, -2 * tau, 2 * tau);
  sweepFloat("cosf", cosf, cosl, "all finite floats", count, bits, 0, 0);
  sweepFloat("tanf", tanf, tanl, "[-4pi, 4pi]", count, bits, -2 * tau, 2 * tau);
  sweepFloat("tanf", tanf, tanl, "all finite floats", count, bits, 0, 0);
  sweepFloat("asinf", asinf, asinl, "[-1, 1]", count, bits, -1.0, 1.0);
  sweepFloat("acosf", acosf, acosl, "[-1, 1]", count, bits, -1.0, 1.0);
  sweepAtan2(count, bits);
  sweepDouble("sin", sin, sinl, "[-4pi, 4pi]", count, bits, -2 * tau, 2 * tau);
  sweepDouble("sin", sin, sinl, "all finite doubles", count, bits, 0, 0);
  sweepDouble("cos", cos, cosl, "[-4pi, 4pi]", count, bits, -2 * tau, 2 * tau);
  sweepDouble("cos", cos, cosl, "all finite doubles", count, bits, 0, 0);
  return 0;
}
