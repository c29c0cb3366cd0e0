/*
 * Counts each line by level, stamps it with the current frame and hands it to the attached sinks
 * in the order they were added; the capture sink keeps copies in memory to search.
 */
#include "platform/core/Log.hpp"

#include <algorithm>

namespace platform {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void LogCapture::write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

// The entry's text is only a view, so it is copied to outlive the call.
void LogCapture::write(const LogEntry& entry) { lines_.push_back({entry.level, std::string(entry.text), entry.frame}); }

std::size_t LogCapture::count(LogLevel level) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [level](const LogLine& line) { return line.level == level; }));
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(text) != std::string::npos;
  });
}

void Log::write(LogLevel level, std::string_view text, bool everyFrame) {
  // The enumerator's value is the index, so a fourth level needs a larger counts_.
  ++counts_[static_cast<std::size_t>(level)];
  const LogEntry entry{level, frame_, text, everyFrame};
  // A sink that adds or removes sinks inside its write() would invalidate this loop's iterators.
  for (LogSink* sink : sinks_) sink->write(entry);
}

void Log::addSink(LogSink& sink) { sinks_.push_back(&sink); }

// Removes every occurrence, so a sink added twice goes in one call. Only addresses are held, so
// detach a sink before destroying it if more lines may follow.
void Log::removeSink(LogSink& sink) { sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end()); }

}  // namespace platform
