#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"

// A log sink for the state dump: it counts the lines of each level and keeps the last kKept of them. The
// game writes info lines every frame, so the lines live in a ring whose strings are reused: after the first
// kKept lines, a line costs no allocation unless it is longer than the one it replaces.
class LogTail final : public platform::LogSink {
 public:
  static constexpr std::size_t kKept = 200;

  LogTail() { ring_.resize(kKept); }

  void write(platform::LogLevel level, std::string_view text) override;

  std::size_t count(platform::LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }
  std::size_t total() const { return total_; }
  // The kept lines, oldest first.
  std::vector<platform::LogLine> lines() const;

 private:
  std::vector<platform::LogLine> ring_;
  std::size_t total_ = 0;
  std::array<std::size_t, 3> counts_{};
};
