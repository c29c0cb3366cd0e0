// What reaches the log file: the per-frame readouts only when verbose, and runs of one line folded into the
// line and a count, so a long session keeps its events instead of megabytes of the same line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FoldingLogSink.hpp"

namespace {

using platform::LogLevel;

struct FoldCase {
  const char* what;
  bool verbose;
  std::vector<std::string> kept;  // "level: text" as the file would get them
};

void PrintTo(const FoldCase& c, std::ostream* out) { *out << c.what; }

class FoldingLogSinkTest : public ::testing::TestWithParam<FoldCase> {};

// Three frames of play as the game logs them: two per-frame readouts, a run of one warning over frames, an
// event that comes back after another line, and the same text at another level.
TEST_P(FoldingLogSinkTest, PassesOnWhatTheFileKeeps) {
  const FoldCase& c = GetParam();
  platform::LogCapture file;
  {
    platform::Log log;
    platform::FoldingLogSink folding(file, c.verbose);
    log.addSink(folding);
    log.info("Start");
    for (std::int64_t frame = 0; frame < 3; ++frame) {
      log.setFrame(frame);
      log.frameInfo("current level 1");
      log.frameInfo("shot game controler update ");
      log.warning("No target");
      log.warning("No target");
    }
    log.info("Start");
    log.error("Start");
    log.error("Start");
    log.info("Quite");
    log.info("Quite");
    // The last run's count is written when the sink goes.
  }
  std::vector<std::string> lines;
  for (const platform::LogLine& line : file.lines()) {
    lines.push_back(std::string(platform::levelName(line.level)) + ": " + line.text);
  }
  EXPECT_EQ(lines, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Policies, FoldingLogSinkTest,
    ::testing::Values(FoldCase{"normalPlay",
                               false,
                               {"info: Start", "warning: No target", "warning: … repeated 5 times", "info: Start",
                                "error: Start", "error: … repeated once", "info: Quite", "info: … repeated once"}},
                      // The readouts come in, and between them nothing repeats in a row.
                      FoldCase{"verbose",
                               true,
                               {"info: Start", "info: current level 1", "info: shot game controler update ",
                                "warning: No target", "warning: … repeated once", "info: current level 1",
                                "info: shot game controler update ", "warning: No target", "warning: … repeated once",
                                "info: current level 1", "info: shot game controler update ", "warning: No target",
                                "warning: … repeated once", "info: Start", "error: Start", "error: … repeated once",
                                "info: Quite", "info: … repeated once"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FoldingLogSink, AFoldedRunIsCountedInTheFrameOfItsLastLine) {
  platform::LogCapture file;
  {
    platform::Log log;
    platform::FoldingLogSink folding(file, false);
    log.addSink(folding);
    for (std::int64_t frame = 40; frame < 44; ++frame) {
      log.setFrame(frame);
      log.warning("late");
    }
  }
  ASSERT_EQ(file.lines().size(), 2u);
  EXPECT_EQ(file.lines()[0].frame, 40);
  EXPECT_EQ(file.lines()[1].text, "… repeated 3 times");
  EXPECT_EQ(file.lines()[1].frame, 43);
}

}  // namespace
