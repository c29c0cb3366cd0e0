#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/Log.hpp"

namespace platform {

// Writes lines at or above a level to a stdio stream (stderr for the player's terminal).
class StreamLogSink final : public LogSink {
 public:
  StreamLogSink(std::FILE* stream, LogLevel minimum) : stream_(stream), minimum_(minimum) {}
  void write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* stream_;
  LogLevel minimum_;
};

// Appends every line to a log file, rotated at a size limit with one older file kept (<path>.1), so the
// game's per-frame info lines never fill the disk. A symbolic link is followed (its target is rotated); a
// path that is neither a regular file nor a link to one (a device, a FIFO) is written on, never rotated. A
// file that cannot be opened makes the sink silent after one warning on stderr.
class RotatingFileLogSink final : public LogSink {
 public:
  static constexpr std::uintmax_t kDefaultLimit = 4 * 1024 * 1024;

  explicit RotatingFileLogSink(std::string path, std::uintmax_t limit = kDefaultLimit);
  RotatingFileLogSink(const RotatingFileLogSink&) = delete;
  RotatingFileLogSink& operator=(const RotatingFileLogSink&) = delete;
  ~RotatingFileLogSink() override;
  void write(LogLevel level, std::string_view text) override;

  // $XDG_STATE_HOME/lanefire/lanefire.log, else ~/.local/state/lanefire/lanefire.log.
  static std::string defaultPath();

 private:
  void open();
  void rotate();

  std::string path_;
  std::uintmax_t limit_;
  std::uintmax_t size_ = 0;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool rotates_ = false;
};

}  // namespace platform
