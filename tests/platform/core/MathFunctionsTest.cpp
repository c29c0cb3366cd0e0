// The game's own maths functions (src/platform/core/MathFunctions.cpp) against the C library's long double
// ones, on the arguments that break implementations: zeros, tiny and huge values, the neighbours of
// multiples of pi/2, infinities and NaN, and atan2's signed zeros and quadrants.
#include <dlfcn.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/UlpError.hpp"

namespace {

// Checks accuracy, exact special results and symbol binding in turn. Two argument builders supply
// the sine, cosine and tangent tests, while the inverse functions get shorter lists that suit
// their domains. Accuracy is measured by passing a result and its long double reference to
// ulpError and holding the answer under a tolerance. Where the exact value matters, signed zeros
// included, both sides are turned into hexadecimal text and compared as strings. The last test
// asks the dynamic linker which definition each name resolves to.
constexpr float kFloatMax = std::numeric_limits<float>::max();
// denorm_min is the smallest positive subnormal; min() would give the smallest normal value and
// leave the subnormal range untested.
constexpr float kFloatTiny = std::numeric_limits<float>::denorm_min();
constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDoubleTiny = std::numeric_limits<double>::denorm_min();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Floats near k * pi/2, the arguments whose reduction cancels the most, and their neighbours.
std::vector<float> floatArguments() {
  // The hexadecimal literals fix the exact bits: the first three are the floats nearest pi/2, pi
  // and 3*pi/2, and 0x1.fffffep+23f is 16777215, the largest odd integer a float can hold.
  std::vector<float> values = {
      0.0f,  kFloatTiny, 1e-30f,    1e-8f,          0.5f,           0.7853982f,     1.0f,     2.0f,           3.0f,
      10.0f, 100.0f,     1e4f,      1e5f,           1e6f,           1048576.0f,     1e7f,     1e10f,          1e20f,
      1e30f, 1e38f,      kFloatMax, 0x1.921fb6p+0f, 0x1.921fb6p+1f, 0x1.2d97c8p+2f, 25735.0f, 0x1.fffffep+23f};
  for (int k = 1; k <= 64; ++k) {
    // The product is formed in double and rounded to float afterwards, so k = 2 gives
    // 0x1.921fb6p+1f. A float constant would carry its own rounding error into every multiple.
    auto nearest = static_cast<float>(k * 1.5707963267948966);
    values.push_back(std::nextafter(nearest, 0.0f));
    values.push_back(nearest);
    values.push_back(std::nextafter(nearest, kInf));
  }
  // The signed copies go to a second vector because appending to the one being iterated could
  // reallocate it and invalidate the loop. Negating 0.0f also adds -0.0f.
  std::vector<float> signed_values;
  for (float value : values) {
    signed_values.push_back(value);
    signed_values.push_back(-value);
  }
  return signed_values;
}

std::vector<double> doubleArguments() {
  std::vector<double> values = {0.0,
                                kDoubleTiny,
                                1e-300,
                                1e-20,
                                1e-8,
                                0.5,
                                0.7853981633974483,
                                1.0,
                                2.0,
                                3.0,
                                10.0,
                                100.0,
                                1e5,
                                1e6,
                                0x1p20,
                                1e10,
                                1e15,
                                1e22,
                                1e30,
                                1e100,
                                1e300,
                                kDoubleMax,
                                0x1.921fb54442d18p+0,
                                0x1.921fb54442d18p+1,
                                0x1.6ac5b262ca1ffp+849,
                                0x1.8c5ffa2a3b8a1p+5};
  for (int k = 1; k <= 64; ++k) {
    // Both the constant and the product are rounded, so this may be one step away from the double
    // closest to the true multiple; the neighbours pushed beside it cover that.
    double nearest = k * 1.5707963267948966;
    values.push_back(std::nextafter(nearest, 0.0));
    values.push_back(nearest);
    // The second argument of nextafter only sets the direction, so any larger value would do.
    values.push_back(std::nextafter(nearest, kDoubleMax));
  }
  std::vector<double> signed_values;
  for (double value : values) {
    signed_values.push_back(value);
    signed_values.push_back(-value);
  }
  return signed_values;
}

std::string bits(float x) { return fmt::format("{:a}", x); }
std::string bits(double x) { return fmt::format("{:a}", x); }

// A float result is the exact value rounded, give or take the 2^-29 of an ulp that evaluating in double
// may leave near a rounding midpoint.
constexpr double kFloatTolerance = 0.5 + 0x1p-20;
// One ulp admits either of the two doubles around the exact value, whereas the float bound admits
// little more than the nearer one.
constexpr double kDoubleTolerance = 1.0;

TEST(MathFunctions, FloatTrigonometryIsRoundedExactly) {
  for (float x : floatArguments()) {
    SCOPED_TRACE(bits(x));
    // Widening x to long double is exact, so the reference is evaluated at the very same argument.
    EXPECT_LE(ulpError(sinf(x), sinl(x)), kFloatTolerance) << "sinf";
    EXPECT_LE(ulpError(cosf(x), cosl(x)), kFloatTolerance) << "cosf";
    EXPECT_LE(ulpError(tanf(x), tanl(x)), kFloatTolerance) << "tanf";
  }
}

TEST(MathFunctions, DoubleTrigonometryIsWithinOneUlp) {
  for (double x : doubleArguments()) {
    SCOPED_TRACE(bits(x));
    EXPECT_LE(ulpError(sin(x), sinl(x)), kDoubleTolerance) << "sin";
    EXPECT_LE(ulpError(cos(x), cosl(x)), kDoubleTolerance) << "cos";
  }
}

// sincosf and sincos are what the compiler makes of a sine and a cosine of one argument: they must give the
// same bits as the two calls.
TEST(MathFunctions, SineAndCosineTogetherMatchTheSeparateCalls) {
  for (float x : floatArguments()) {
    float s = 0.0f;
    float c = 0.0f;
    sincosf(x, &s, &c);
    // Comparing text rather than values also catches a lost sign at x = -0, where the sine must be
    // -0.
    EXPECT_EQ(bits(s), bits(sinf(x))) << bits(x);
    EXPECT_EQ(bits(c), bits(cosf(x))) << bits(x);
  }
  for (double x : doubleArguments()) {
    double s = 0.0;
    double c = 0.0;
    sincos(x, &s, &c);
    EXPECT_EQ(bits(s), bits(sin(x))) << bits(x);
    EXPECT_EQ(bits(c), bits(cos(x))) << bits(x);
  }
}

TEST(MathFunctions, InverseSineAndCosineAreRoundedExactly) {
  // Magnitudes stop at 1, the end of the domain; the float just below it is included because the
  // slope of both functions grows without bound there.
  std::vector<float> values = {0.0f, kFloatTiny,  1e-30f,     1e-4f, 0.1f,    0.25f,
                               0.5f, 0.70710677f, 0.8660254f, 0.99f, 0.9999f, std::nextafter(1.0f, 0.0f),
                               1.0f};
  for (float magnitude : values) {
    for (float x : {magnitude, -magnitude}) {
      SCOPED_TRACE(bits(x));
      EXPECT_LE(ulpError(asinf(x), asinl(x)), kFloatTolerance) << "asinf";
      EXPECT_LE(ulpError(acosf(x), acosl(x)), kFloatTolerance) << "acosf";
    }
  }
  EXPECT_EQ(bits(asinf(-0.0f)), "-0x0p+0");
  EXPECT_EQ(bits(acosf(1.0f)), "0x0p+0");
}

TEST(MathFunctions, ArcTangentCoversEveryQuadrantAndRatio) {
  // Zeros and infinities are left to the special-value table. The extremes make ratios such as
  // kFloatMax / kFloatTiny, about 2e83, which overflow a float but fit a double.
  std::vector<float> magnitudes = {kFloatTiny, 1e-30f, 1e-3f, 0.1f, 0.3f,  0.5f,     1.0f,
                                   1.7f,       3.0f,   10.0f, 1e5f, 1e30f, kFloatMax};
  for (float ay : magnitudes) {
    for (float ax : magnitudes) {
      for (float y : {ay, -ay}) {
        for (float x : {ax, -ax}) {
          SCOPED_TRACE(bits(y) + ", " + bits(x));
          EXPECT_LE(ulpError(atan2f(y, x), atan2l(y, x)), kFloatTolerance);
        }
      }
    }
  }
}

TEST(MathFunctions, SpecialValuesFollowTheCStandard) {
  struct Case {
    const char* call;
    float got;
    std::string expected;
  };
  // Dividing by 2 or 4 changes only the exponent, so pi / 2 and pi / 4 are exact halvings of this
  // float. Three quarters of pi has other digits and needs its own literal in the table.
  const float pi = 0x1.921fb6p+1f;
  const Case cases[] = {
      {"sinf(-0)", sinf(-0.0f), "-0x0p+0"},
      {"tanf(-0)", tanf(-0.0f), "-0x0p+0"},
      {"cosf(-0)", cosf(-0.0f), "0x1p+0"},
      {"atan2f(+0, +0)", atan2f(0.0f, 0.0f), "0x0p+0"},
      {"atan2f(-0, +0)", atan2f(-0.0f, 0.0f), "-0x0p+0"},
      {"atan2f(+0, -0)", atan2f(0.0f, -0.0f), bits(pi)},
      {"atan2f(-0, -0)", atan2f(-0.0f, -0.0f), bits(-pi)},
      {"atan2f(-0, -1)", atan2f(-0.0f, -1.0f), bits(-pi)},
      {"atan2f(+0, 5)", atan2f(0.0f, 5.0f), "0x0p+0"},
      {"atan2f(1, -0)", atan2f(1.0f, -0.0f), bits(pi / 2)},
      {"atan2f(-1, +0)", atan2f(-1.0f, 0.0f), bits(-pi / 2)},
      {"atan2f(inf, inf)", atan2f(kInf, kInf), bits(pi / 4)},
      {"atan2f(-inf, -inf)", atan2f(-kInf, -kInf), bits(-0x1.2d97c8p+1f)},
      {"atan2f(1, inf)", atan2f(1.0f, kInf), "0x0p+0"},
      {"atan2f(-1, -inf)", atan2f(-1.0f, -kInf), bits(-pi)},
      {"atan2f(-inf, 3)", atan2f(-kInf, 3.0f), bits(-pi / 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(bits(c.got), c.expected) << c.call;

  for (float x : {kInf, -kInf, kNan}) {
    // isnan is used instead of text because a NaN's sign and payload are not fixed.
    EXPECT_TRUE(std::isnan(sinf(x))) << x;
    EXPECT_TRUE(std::isnan(cosf(x))) << x;
    EXPECT_TRUE(std::isnan(tanf(x))) << x;
    // The cast makes sure the double function is called, even where a float overload of sin is
    // visible.
    EXPECT_TRUE(std::isnan(sin(static_cast<double>(x)))) << x;
    EXPECT_TRUE(std::isnan(cos(static_cast<double>(x)))) << x;
  }
  // 1.0000001f rounds to 1 + 2^-23, the first float outside the domain.
  for (float x : {1.0000001f, -1.0000001f, 2.0f, kInf, -kInf, kNan}) {
    EXPECT_TRUE(std::isnan(asinf(x))) << x;
    EXPECT_TRUE(std::isnan(acosf(x))) << x;
  }
  EXPECT_TRUE(std::isnan(atan2f(kNan, 1.0f)));
  EXPECT_TRUE(std::isnan(atan2f(1.0f, kNan)));
  EXPECT_EQ(bits(sin(-0.0)), "-0x0p+0");
  // For so small an argument the sine rounds to the argument itself; a result flushed to zero
  // would fail here.
  EXPECT_EQ(bits(sin(kDoubleTiny)), bits(kDoubleTiny));
}

// The executable's definitions must be the ones every shared library binds to (Bullet calls sinf, cosf,
// sincosf, asinf, acosf and atan2f through its procedure linkage table), not libm's.
TEST(MathFunctions, SharedLibrariesBindToTheGamesDefinitions) {
  struct Function {
    const char* name;
    void* ours;
  };
  const Function functions[] = {
      {"sinf", reinterpret_cast<void*>(&sinf)},
      {"cosf", reinterpret_cast<void*>(&cosf)},
      {"sincosf", reinterpret_cast<void*>(&sincosf)},
      {"tanf", reinterpret_cast<void*>(&tanf)},
      {"asinf", reinterpret_cast<void*>(&asinf)},
      {"acosf", reinterpret_cast<void*>(&acosf)},
      {"atan2f", reinterpret_cast<void*>(&atan2f)},
      {"sin", reinterpret_cast<void*>(static_cast<double (*)(double)>(&sin))},
      {"cos", reinterpret_cast<void*>(static_cast<double (*)(double)>(&cos))},
      {"sincos", reinterpret_cast<void*>(&sincos)},
  };
  for (const Function& function : functions) {
    // RTLD_DEFAULT returns the first definition in the global search order, while RTLD_NEXT looks
    // only in objects after the one making the call.
    void* bound = dlsym(RTLD_DEFAULT, function.name);
    void* libraries = dlsym(RTLD_NEXT, function.name);
    EXPECT_EQ(bound, function.ours) << function.name;
    // Without a library definition, the inequality below would hold trivially against null and
    // prove nothing.
    EXPECT_NE(libraries, nullptr) << function.name;
    EXPECT_NE(libraries, function.ours) << function.name;
  }
}

}  // namespace
