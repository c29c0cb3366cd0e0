#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view levelName(LogLevel level);

// One line as the log hands it to its sinks.
struct LogEntry {
  LogLevel level = LogLevel::Info;
  // The frame it was written in: -1 before the first frame (start-up, the first scene's load).
  std::int64_t frame = -1;
  std::string_view text;
  // An info line the game writes in every frame of play, a running readout rather than an event: a sink
  // that keeps lines for long (the log file) may leave these out.
  bool everyFrame = false;
};

// Receives every line the log writes. The desktop sends info to a file and the rest to stderr; the headless
// runner and the tests keep lines in memory. A sink that needs only the level and the text implements the
// first write(); one that keeps frames or looks at the kind of line also overrides the second.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
  virtual void write(const LogEntry& entry) { write(entry.level, entry.text); }
};

struct LogLine {
  LogLevel level;
  std::string text;
  std::int64_t frame = -1;
};

// Keeps lines in memory for the tests and the state dump.
class LogCapture final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override;
  void write(const LogEntry& entry) override;
  const std::vector<LogLine>& lines() const { return lines_; }
  std::size_t count(LogLevel level) const;
  bool contains(LogLevel level, std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

// The diagnostic log: info, warning and error lines, written to every attached sink in order, each with the
// frame it was written in. It counts lines by level for the state dump. Not thread-safe: the game writes
// from the main thread only.
class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  // An info line written in every frame of play (see LogEntry::everyFrame).
  void frameInfo(std::string_view text) { write(LogLevel::Info, text, true); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text, bool everyFrame = false);

  // The world tells the log when a frame begins; lines written until the next one carry its number.
  void setFrame(std::int64_t frame) { frame_ = frame; }
  std::int64_t frame() const { return frame_; }

  void addSink(LogSink& sink);
  void removeSink(LogSink& sink);
  std::size_t count(LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }

 private:
  std::vector<LogSink*> sinks_;
  std::array<std::size_t, 3> counts_{};
  std::int64_t frame_ = -1;
};

}  // namespace platform
