#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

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

// A log path that is not a regular file: a link has its target rotated and stays a link; anything else is
// written on and never renamed, nor is anything put at <path>.1 beside it.
struct LogPlace {
  const char* what;
  // Makes what is at the log's path; returns the path and sets `reader` to a read end of it, or -1.
  std::function<std::string(const std::filesystem::path& folder, int& reader)> prepare;
  // Where the lines end up: a file of the folder, and its older file; "" for the reader.
  const char* current;
  const char* older;
};

void PrintTo(const LogPlace& c, std::ostream* out) { *out << c.what; }

class LogPlaceTest : public ::testing::TestWithParam<LogPlace> {};

TEST_P(LogPlaceTest, OnlyARegularFileIsEverRotated) {
  namespace fs = std::filesystem;
  const LogPlace& c = GetParam();
  fs::path folder = fs::path(::testing::TempDir()) / ("lanefire-log-place-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  int reader = -1;
  const std::string path = c.prepare(folder, reader);
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  {
    platform::RotatingFileLogSink sink(path, 100);
    // Fewer bytes than a pipe holds, so nothing waits for the reader.
    for (int i = 0; i < 30; ++i) sink.write(platform::LogLevel::Info, "line " + std::to_string(i));
  }
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".1")));
  if (*c.current != '\0') {
    EXPECT_NE(slurp(folder / c.current).find("info: line 29\n"), std::string::npos);
    EXPECT_LE(fs::file_size(folder / c.older), 100u);
  } else if (reader >= 0) {
    std::string got;
    char buffer[512];
    for (ssize_t count; (count = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, count);
    EXPECT_NE(got.find("info: line 0\n"), std::string::npos);
    EXPECT_NE(got.find("info: line 29\n"), std::string::npos);
  }
  if (reader >= 0) ::close(reader);
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LogPlaceTest,
    ::testing::Values(
        LogPlace{"symlinkIntoAnotherFolder",
                 [](const std::filesystem::path& folder, int&) {
                   std::filesystem::create_directories(folder / "real");
                   std::filesystem::create_directories(folder / "state");
                   std::filesystem::create_symlink("../real/game.log", folder / "state/lanefire.log");
                   return (folder / "state/lanefire.log").string();
                 },
                 "real/game.log", "real/game.log.1"},
        LogPlace{"fifoWithAReader",
                 [](const std::filesystem::path& folder, int& reader) {
                   const std::string path = (folder / "lanefire.log").string();
                   ::mkfifo(path.c_str(), 0600);
                   reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
                   return path;
                 },
                 "", ""},
        LogPlace{"fifoThatNothingReads",
                 [](const std::filesystem::path& folder, int&) {
                   const std::string path = (folder / "lanefire.log").string();
                   ::mkfifo(path.c_str(), 0600);
                   return path;
                 },
                 "", ""},
        LogPlace{"devNull", [](const std::filesystem::path&, int&) { return std::string("/dev/null"); }, "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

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
