/*
 * Checks the integer, float and raw 32-bit draws of generators built with fixed seeds, so a run
 * repeats the same draws. Integer ranges are half-open and float ranges include both bounds. The
 * range tests draw many values and look at the spread, while the sequence test compares whole runs
 * of draws, ending with the generator a registry owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Random.hpp"
#include "support/CoreFrame.hpp"

namespace {

using platform::Random;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(Random, IntRangeStaysInsideAndReachesEveryValue) {
  struct Case {
    std::int32_t a;
    std::int32_t b;
  };
  const Case cases[] = {{-3, 4}, {0, 1}, {10, 13}, {kMin, kMin + 3}, {kMax - 3, kMax}};
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
    Random random(11);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      std::int32_t value = random.range(c.a, c.b);
      ASSERT_GE(value, c.a);
      ASSERT_LT(value, c.b);
      seen.insert(value);
    }
    // All draws passed the bounds checks, so a set as large as the range means no value was
    // missed: [-3, 4) must yield 7. Widening to 64 bits first keeps the subtraction from
    // overflowing on wide ranges.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<std::int64_t>(c.b) - c.a));
  }
}

TEST(Random, EmptyIntRangeGivesItsStart) {
  Random random(3);
  EXPECT_EQ(random.range(5, 5), 5);
  // A reversed range counts as empty and yields its first argument, not the smaller one.
  EXPECT_EQ(random.range(5, 2), 5);
  EXPECT_EQ(random.range(kMax, kMin), kMax);
}

TEST(Random, FloatRangeReachesBothBoundsAndNothingBeyond) {
  struct Case {
    float a;
    float b;
  };
  // The last case has its bounds the other way round; the result still lies between them.
  const Case cases[] = {{-2.0f, 3.0f}, {0.0f, 1.0f}, {100.0f, 100.5f}, {3.0f, -2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + std::to_string(c.a) + ", " + std::to_string(c.b) + "]");
    const float lo = std::min(c.a, c.b);
    const float hi = std::max(c.a, c.b);
    Random random(5);
    // Starting each extreme at the opposite bound lets the first draw replace it.
    float least = hi;
    float most = lo;
    for (int i = 0; i < 200'000; ++i) {
      float value = random.range(c.a, c.b);
      ASSERT_GE(value, lo);
      ASSERT_LE(value, hi);
      least = std::min(least, value);
      most = std::max(most, value);
    }
    // 200,000 draws leave the outer ten-thousandth of the span empty with a chance of e^-20.
    const float near = (hi - lo) * 1e-4f;
    // For -2 to 3 the margin is 0.0005, so the least draw must be at most -1.9995.
    EXPECT_LE(least, lo + near);
    EXPECT_GE(most, hi - near);
  }
  Random random(5);
  EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedGivesTheSameSequence) {
  // Taken by reference, so the caller's generator advances; the reseeding check below relies on
  // `first` having moved on by 64 draws.
  auto draws = [](Random& random) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < 64; ++i) values.push_back(random.nextU32());
    return values;
  };
  Random first(42);
  Random second(42);
  Random other(43);
  const auto sequence = draws(first);
  EXPECT_EQ(draws(second), sequence);
  EXPECT_NE(draws(other), sequence);
  // Reseeding starts the sequence over.
  first.setSeed(42);
  EXPECT_EQ(draws(first), sequence);
  // The registry's generator is seeded from its constructor.
  testsupport::CoreFrame core(42);
  EXPECT_EQ(draws(core.registry().random()), sequence);
}

}  // namespace
