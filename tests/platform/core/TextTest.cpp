/*
 * Checks the conversion of numbers and booleans to text and the rounding of doubles to 32-bit
 * integers. Both tests are tables of an input and its exact result, weighted towards edge cases
 * such as negative zero, infinities, NaN and the integer limits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Text.hpp"

namespace {

TEST(Text, ValuesAsTheGameWritesThem) {
  struct Case {
    // Filled while the table is built, so values of different types, each with its own toText()
    // call, fit in one table. Comparing a std::string with expected compares characters, not
    // pointers.
    std::string actual;
    const char* expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {platform::toText(5.0f), "5"},
      {platform::toText(-5.0f), "-5"},
      {platform::toText(2.5f), "2.5"},
      {platform::toText(0.1f), "0.1"},  // the float nearest 0.1, not 0.100000001
      {platform::toText(0.3f), "0.3"},
      {platform::toText(-0.0f), "-0"},
      {platform::toText(123456.75f), "123456.75"},
      {platform::toText(0.1), "0.1"},
      {platform::toText(std::numeric_limits<float>::quiet_NaN()), "NaN"},
      {platform::toText(inf), "Infinity"},
      {platform::toText(-inf), "-Infinity"},
      {platform::toText(true), "True"},
      {platform::toText(false), "False"},
      {platform::toText(42), "42"},
      {platform::toText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Text, RoundHalfEven) {
  struct Case {
    double value;
    std::int32_t rounded;
  };
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // A tie goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 gives 4.
  // Values just beside a tie, such as 2.5000001, round to the nearest integer as usual. NaN has no
  // nearest integer and gives 0.
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999999, 2},
      {2.5000001, 3},
      {-7.0, -7},
      {2147483646.5, 2147483646},
      {2147483647.0, kMax},
      {-2147483648.0, kMin},
      {1e20, kMax},  // out of range saturates
      {-1e20, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::roundHalfEven(c.value), c.rounded) << "for " << c.value;
}

}  // namespace
