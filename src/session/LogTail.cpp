#include "session/LogTail.hpp"

void LogTail::write(platform::LogLevel level, std::string_view text) {
  platform::LogLine& line = ring_[total_ % kKept];
  line.level = level;
  line.text.assign(text);
  ++counts_[static_cast<std::size_t>(level)];
  ++total_;
}

std::vector<platform::LogLine> LogTail::lines() const {
  const std::size_t kept = total_ < kKept ? total_ : kKept;
  std::vector<platform::LogLine> lines;
  lines.reserve(kept);
  for (std::size_t i = total_ - kept; i < total_; ++i) lines.push_back(ring_[i % kKept]);
  return lines;
}
