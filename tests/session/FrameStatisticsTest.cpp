#include "session/FrameStatistics.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SummaryCase {
  const char* what;
  std::vector<double> milliseconds;
  const char* line;
};

class FrameStatisticsTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FrameStatisticsTest, SumsTheFramesUpInOneLine) {
  FrameStatistics statistics;
  for (double ms : GetParam().milliseconds) statistics.add(ms / 1000.0);
  ASSERT_EQ(statistics.summary().value_or("none"), GetParam().line);
}

std::vector<double> steadyWithTwoLongFrames() {
  // 98 frames at the display's rate and two stalls: the median stays, the 99th percentile is the shorter
  // stall, the longest is the longer one, the rate counts them all.
  std::vector<double> times(98, 1000.0 / 60.0);
  times.insert(times.begin() + 10, 40.0);
  times.push_back(25.0);
  return times;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStatisticsTest,
    ::testing::Values(
        SummaryCase{"one", {20.0}, "Frame times: 1 frames, 50.0 fps, p50 20.0 ms, p99 20.0 ms, max 20.0 ms"},
        // Nearest rank: of four frames the median is the second, not a mean of two.
        SummaryCase{
            "unsorted", {4.0, 1.0, 3.0, 2.0}, "Frame times: 4 frames, 400.0 fps, p50 2.0 ms, p99 4.0 ms, max 4.0 ms"},
        SummaryCase{"stalls", steadyWithTwoLongFrames(),
                    "Frame times: 100 frames, 58.9 fps, p50 16.7 ms, p99 25.0 ms, max 40.0 ms"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FrameStatistics, ARunWithoutTimedFramesHasNoLine) { EXPECT_FALSE(FrameStatistics().summary()); }

}  // namespace
