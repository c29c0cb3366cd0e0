/*
 * Checks how a clock turns the real length of a frame into game time kept in whole nanoseconds.
 * The tests set a time scale, call beginFrame() one or more times and read back the frame index,
 * the total and the frame's delta. The scale affects the total and deltaTime(), but not
 * unscaledDeltaTime() or the frame count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Clock.hpp"

namespace {

using platform::Clock;

TEST(Time, FrameTimeIsCappedThenScaledThenRounded) {
  struct Case {
    float scale;
    double real;
    std::int64_t nanos;
    float unscaled;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // At scale 2 a real second is first cut to 1/3 s and then doubled, giving 666,666,667 ns;
  // capping last would give 333,333,333. Negative or NaN real time counts as zero for both deltas.
  const Case cases[] = {
      {1.0f, 0.25, 250'000'000, 0.25f},
      {1.0f, 1.0, 333'333'333, 1.0f / 3.0f},  // a hitch counts as a third of a second at most
      {1.0f, 1.0 / 3.0, 333'333'333, 1.0f / 3.0f},
      {2.0f, 1.0, 666'666'667, 1.0f / 3.0f},  // capped before scaling
      {0.5f, 0.25, 125'000'000, 0.25f},
      {0.0f, 0.25, 0, 0.25f},
      {-1.0f, 0.25, 0, 0.25f},  // a negative scale stops time rather than running it back
      {std::numeric_limits<float>::quiet_NaN(), 0.25, 0, 0.25f},
      {1.0f, -0.5, 0, 0.0f},
      {1.0f, nan, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", real " + std::to_string(c.real));
    Clock clock;
    clock.setTimeScale(c.scale);
    clock.beginFrame(c.real);
    EXPECT_EQ(clock.frame(), 0);
    // A new clock starts at zero, so after one frame the total equals that frame's scaled time.
    EXPECT_EQ(clock.nowNanos(), c.nanos);
    EXPECT_FLOAT_EQ(clock.deltaTime(), static_cast<float>(c.nanos) / 1e9f);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), c.unscaled);
  }
}

TEST(Time, StoppedClockStillCountsFrames) {
  Clock clock;
  clock.setTimeScale(0.0f);
  for (int i = 0; i < 3; ++i) clock.beginFrame(0.25);
  // The first beginFrame() gives index 0, so three calls end at 2.
  EXPECT_EQ(clock.frame(), 2);
  EXPECT_EQ(clock.nowNanos(), 0);
  EXPECT_EQ(clock.deltaTime(), 0.0f);
}

TEST(Time, RegularFramesAddUpWithoutDrift) {
  struct Case {
    double frameSeconds;
    float scale;
    int frames;
    std::int64_t nanos;
  };
  // Adding frames already rounded to whole nanoseconds would miss these totals: 1/60 s rounds to
  // 16,666,667 ns, and 120 of those make 2,000,000,040. The exact comparison below allows no such
  // error.
  const Case cases[] = {
      {1.0 / 60.0, 1.0f, 120, 2'000'000'000},  {1.0 / 30.0, 1.0f, 60, 2'000'000'000},
      {1.0 / 144.0, 1.0f, 144, 1'000'000'000}, {0.1, 1.0f, 10, 1'000'000'000},
      {1.0 / 60.0, 0.5f, 240, 2'000'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.frameSeconds) + " s at scale " +
                 std::to_string(c.scale));
    Clock clock;
    clock.setTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) clock.beginFrame(c.frameSeconds);
    EXPECT_EQ(clock.nowNanos(), c.nanos);
  }
}

}  // namespace
