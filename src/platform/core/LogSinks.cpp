#include "platform/core/LogSinks.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Without O_NONBLOCK a FIFO in the log's place would hold the game until something reads it.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file_ = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
  if (file_ == nullptr) {
    if (fd >= 0) ::close(fd);
    if (!failed_) std::fprintf(stderr, "warning: cannot write the log file %s; info lines are dropped\n", path_.c_str());
    failed_ = true;
    return;
  }
  // Only a regular file is rotated; a device or a FIFO is written on as it is.
  struct stat status {};
  rotates_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  size_ = rotates_ ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

void RotatingFileLogSink::rotate() {
  // A link to the log moves its target aside, in the target's folder, and stays a link. Nothing but a
  // regular file is ever renamed, nor replaced by the rename: with anything else as the older file, the
  // log just grows.
  char* resolved = ::realpath(path_.c_str(), nullptr);
  const std::string current = resolved != nullptr ? resolved : "";
  std::free(resolved);
  const std::string older = current + ".1";
  struct stat status {};
  if (current.empty() || ::lstat(current.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      (::lstat(older.c_str(), &status) == 0 && !S_ISREG(status.st_mode))) {
    rotates_ = false;
    return;
  }
  std::fclose(file_);
  file_ = nullptr;
  std::rename(current.c_str(), older.c_str());
  open();
}

void RotatingFileLogSink::write(LogLevel level, std::string_view text) {
  if (file_ == nullptr) return;
  std::string line = std::string(levelName(level)) + ": ";
  line.append(text);
  line.push_back('\n');
  if (rotates_ && size_ + line.size() > limit_ && size_ > 0) {
    rotate();
    if (file_ == nullptr) return;
  }
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushed per line so that the lines before a crash are in the file.
  std::fflush(file_);
  size_ += line.size();
}

}  // namespace platform
