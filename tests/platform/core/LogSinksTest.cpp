/*
 * Checks two log sinks by writing lines and reading back what was stored: one keeps its files
 * under a size limit by moving old lines to a second file, the other drops lines below its level.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/core/LogSinks.hpp"

namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RotatingFileLogSink, KeepsOneOlderFileSoDiskUseStaysBounded) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path folder = fs::path(::testing::TempDir()) / ("lanefire-log-rotation-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::path file = folder / "state" / "lanefire.log";
  {
    // The inner block destroys the sink before the files are read. Fifty lines of about 14 bytes
    // come to roughly 690, so the limit of 100 forces several rotations.
    platform::RotatingFileLogSink sink(file.string(), 100);
    for (int i = 0; i < 50; ++i) sink.write(platform::LogLevel::Info, "line " + std::to_string(i));
  }
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(file.string() + ".1"));
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
  EXPECT_LE(fs::file_size(file), 100u);
  EXPECT_LE(fs::file_size(file.string() + ".1"), 100u);
  // The newest line is in the current file, the ones just before it in the older one.
  EXPECT_NE(slurp(file).find("info: line 49\n"), std::string::npos);
  EXPECT_EQ(slurp(file.string() + ".1").find("line 49"), std::string::npos);
  fs::remove_all(folder);
}

TEST(StreamLogSink, ShowsOnlyLinesAtOrAboveItsLevel) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  platform::StreamLogSink sink(stream, platform::LogLevel::Warning);
  sink.write(platform::LogLevel::Info, "quiet");
  sink.write(platform::LogLevel::Warning, "careful");
  sink.write(platform::LogLevel::Error, "broken");
  // Standard C requires repositioning between writing and reading the same stream.
  std::rewind(stream);
  char buffer[256] = {};
  std::size_t count = std::fread(buffer, 1, sizeof(buffer) - 1, stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, count), "warning: careful\nerror: broken\n");
}

}  // namespace
