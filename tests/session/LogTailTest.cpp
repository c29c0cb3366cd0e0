// The state dump's log: the lines kept, oldest first with the frame each was written in, and the counts by
// level, which cover the whole run whatever is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/LogTail.hpp"

namespace {

using platform::LogLevel;

TEST(LogTail, KeepsTheLastLinesWithTheirFramesAndCountsEveryLine) {
  struct Case {
    std::size_t kept;
    std::vector<std::string> lines;  // "frame text"
  };
  for (const Case& c :
       {Case{3, {"4 warm", "5 hot", "5 done"}}, Case{0, {"-1 start", "2 cold", "3 cool", "4 warm", "5 hot", "5 done"}},
        Case{6, {"-1 start", "2 cold", "3 cool", "4 warm", "5 hot", "5 done"}},
        Case{LogTail::kDefaultKept, {"-1 start", "2 cold", "3 cool", "4 warm", "5 hot", "5 done"}}}) {
    SCOPED_TRACE(c.kept);
    platform::Log log;
    LogTail tail(c.kept);
    log.addSink(tail);
    log.info("start");  // before the first frame
    for (const char* text : {"cold", "cool", "warm", "hot"}) {
      log.setFrame(log.frame() < 0 ? 2 : log.frame() + 1);
      log.info(text);
    }
    log.error("done");
    std::vector<std::string> kept;
    for (const platform::LogLine& line : tail.lines()) kept.push_back(std::to_string(line.frame) + " " + line.text);
    EXPECT_EQ(kept, c.lines);
    EXPECT_EQ(tail.count(LogLevel::Info), 5u);
    EXPECT_EQ(tail.count(LogLevel::Error), 1u);
    EXPECT_EQ(tail.total(), 6u);
  }
}

TEST(LogTail, KeepsTenThousandLinesByDefault) {
  LogTail tail;
  for (int i = 0; i < 10'005; ++i) tail.write(platform::LogEntry{LogLevel::Info, i, "line " + std::to_string(i)});
  const std::vector<platform::LogLine> lines = tail.lines();
  ASSERT_EQ(lines.size(), 10'000u);
  EXPECT_EQ(lines.front().text, "line 5");
  EXPECT_EQ(lines.back().frame, 10'004);
}

}  // namespace
