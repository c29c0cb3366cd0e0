/*
 * Two sinks turn a level and a text into one newline-ended line. The stream sink drops levels
 * below its minimum and leaves info unprefixed; the file sink takes every level, and adds up the
 * bytes written to decide when to rotate.
 */
#include "platform/core/LogSinks.hpp"

#include <cstdlib>
#include <filesystem>

namespace platform {

void StreamLogSink::write(LogLevel level, std::string_view text) {
  if (static_cast<int>(level) < static_cast<int>(minimum_)) return;
  std::string line;
  if (level != LogLevel::Info) line = std::string(levelName(level)) + ": ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream_);
}

RotatingFileLogSink::RotatingFileLogSink(std::string path, std::uintmax_t limit) : path_(std::move(path)), limit_(limit) {
  open();
}

RotatingFileLogSink::~RotatingFileLogSink() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string RotatingFileLogSink::defaultPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  // Only an absolute path is taken; an unset, empty or relative value falls back to HOME.
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : ".") + "/.local/state";
  }
  return base + "/lanefire/lanefire.log";
}

void RotatingFileLogSink::open() {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  file_ = std::fopen(path_.c_str(), "ab");
  if (file_ == nullptr) {
    if (!failed_) std::fprintf(stderr, "warning: cannot write the log file %s; info lines are dropped\n", path_.c_str());
    failed_ = true;
    return;
  }
  // Append mode continues an existing file, so counting starts at its present size and the limit
  // holds across runs.
  size_ = std::filesystem::file_size(path_, error);
  if (error) size_ = 0;
}

void RotatingFileLogSink::rotate() {
  std::fclose(file_);
  file_ = nullptr;
  std::error_code error;
  std::filesystem::rename(path_, path_ + ".1", error);
  open();
}

void RotatingFileLogSink::write(LogLevel level, std::string_view text) {
  if (file_ == nullptr) return;
  std::string line = std::string(levelName(level)) + ": ";
  line.append(text);
  line.push_back('\n');
  // With a limit of 100, a 20-byte line at size 90 rotates first. An empty file is never rotated,
  // so a line longer than the limit is still written whole.
  if (size_ + line.size() > limit_ && size_ > 0) {
    rotate();
    if (file_ == nullptr) return;
  }
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushed per line so that the lines before a crash are in the file.
  std::fflush(file_);
  size_ += line.size();
}

}  // namespace platform
