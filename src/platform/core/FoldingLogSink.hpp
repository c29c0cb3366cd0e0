#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.hpp"

namespace platform {

// Stands before a sink that keeps lines for long (the desktop's log file) and passes on what is worth
// keeping there:
// - info lines the game writes in every frame of play are left out unless `verbose`: at three a frame they
//   would fill the file's 4 MB in minutes and push the events out;
// - a run of identical lines (same level and text) is passed on as its first line and then one line of the
//   same level, "… repeated N times" ("… repeated once"), N being how many more came, in the frame of the
//   last of them, written when a different line arrives or when this sink goes.
class FoldingLogSink final : public LogSink {
 public:
  FoldingLogSink(LogSink& target, bool verbose) : target_(&target), verbose_(verbose) {}
  FoldingLogSink(const FoldingLogSink&) = delete;
  FoldingLogSink& operator=(const FoldingLogSink&) = delete;
  ~FoldingLogSink() override;

  void write(LogLevel level, std::string_view text) override;
  void write(const LogEntry& entry) override;

 private:
  void flushRepeats();

  LogSink* target_;
  bool verbose_;
  bool anyLine_ = false;
  LogLevel lastLevel_ = LogLevel::Info;
  std::string lastText_;
  std::int64_t lastFrame_ = -1;
  std::size_t repeats_ = 0;
};

}  // namespace platform
