#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"

namespace testsupport {

using Lines = std::vector<std::string>;

// Lines one per line, for failure messages.
inline std::string joined(const Lines& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// A test whose code under test writes to `log_`: every line is kept in `capture_` rather than printed, so
// the test can assert on the errors and warnings it expects and on the absence of the others.
class LogFixture : public ::testing::Test {
 protected:
  LogFixture() { log_.addSink(capture_); }

  Lines lines(platform::LogLevel level) const {
    Lines found;
    for (const auto& line : capture_.lines()) {
      if (line.level == level) found.push_back(line.text);
    }
    return found;
  }
  Lines warnings() const { return lines(platform::LogLevel::Warning); }
  Lines errors() const { return lines(platform::LogLevel::Error); }
  // Lines of that level with exactly this text.
  std::size_t count(platform::LogLevel level, const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : capture_.lines()) n += line.level == level && line.text == text ? 1 : 0;
    return n;
  }

  platform::Log log_;
  platform::LogCapture capture_;
};

}  // namespace testsupport
