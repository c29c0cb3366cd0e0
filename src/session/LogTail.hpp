#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"

// A log sink for the state dump: it counts the lines of each level over the whole run and keeps the last
// `kept` of them with their frames (0 keeps every line). The game writes info lines every frame, so once
// the tail is full the lines live in a ring whose strings are reused: a line then costs no allocation unless
// it is longer than the one it replaces.
class LogTail final : public platform::LogSink {
 public:
  static constexpr std::size_t kDefaultKept = 10'000;

  explicit LogTail(std::size_t kept = kDefaultKept) : kept_(kept) {}

  void write(platform::LogLevel level, std::string_view text) override;
  void write(const platform::LogEntry& entry) override;

  std::size_t count(platform::LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }
  std::size_t total() const { return total_; }
  // The kept lines, oldest first.
  std::vector<platform::LogLine> lines() const;

 private:
  std::size_t kept_;
  std::vector<platform::LogLine> lines_;
  std::size_t total_ = 0;
  std::array<std::size_t, 3> counts_{};
};
