#include "session/LogTail.hpp"

void LogTail::write(platform::LogLevel level, std::string_view text) { write(platform::LogEntry{level, -1, text}); }

void LogTail::write(const platform::LogEntry& entry) {
  ++counts_[static_cast<std::size_t>(entry.level)];
  if (kept_ == 0 || lines_.size() < kept_) {
    lines_.push_back({entry.level, std::string(entry.text), entry.frame});
  } else {
    // Full: line `total_` takes the place of the oldest, so the slot is its number modulo the size.
    platform::LogLine& line = lines_[total_ % kept_];
    line.level = entry.level;
    line.text.assign(entry.text);
    line.frame = entry.frame;
  }
  ++total_;
}

std::vector<platform::LogLine> LogTail::lines() const {
  if (kept_ == 0 || total_ <= kept_) return lines_;
  std::vector<platform::LogLine> ordered;
  ordered.reserve(kept_);
  for (std::size_t i = total_ - kept_; i < total_; ++i) ordered.push_back(lines_[i % kept_]);
  return ordered;
}
