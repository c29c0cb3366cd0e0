#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view levelName(LogLevel level);

// Receives every line the log writes. The desktop sends info to a file and the rest to stderr; the headless
// runner and the tests keep lines in memory.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// Keeps lines in memory for the tests and the state dump.
class LogCapture final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override;
  const std::vector<LogLine>& lines() const { return lines_; }
  std::size_t count(LogLevel level) const;
  bool contains(LogLevel level, std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

// The diagnostic log: info, warning and error lines, written to every attached sink in order. It counts
// lines by level for the state dump. Not thread-safe: the game writes from the main thread only.
class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  void addSink(LogSink& sink);
  void removeSink(LogSink& sink);
  std::size_t count(LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }

 private:
  std::vector<LogSink*> sinks_;
  std::array<std::size_t, 3> counts_{};
};

}  // namespace platform
