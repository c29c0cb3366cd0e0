#include "session/TextFile.hpp"

#include <fcntl.h>
#if __has_include(<linux/magic.h>)
#include <linux/magic.h>
#else
// Emscripten's sysroot has no kernel headers; the number is the kernel's, stable since it was given.
#define PROC_SUPER_MAGIC 0x9fa0
#endif
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Where the bytes of an output go.
struct Target {
  // Replace: through a side file renamed over `path`; else written into `path` as it is.
  bool replace = true;
  std::string path;
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link in /proc (what /dev/stdout and /dev/fd/N lead to) names a file the process has open, which may be
// a pipe with no path at all: it is written through the link, as a shell's redirection expects.
bool isDescriptorLink(const std::string& link) {
  struct statfs system {};
  return ::statfs(folderOf(link).c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Follows the symbolic links at the end of `path`, as opening it would, to what gets written.
bool resolve(const std::string& path, Target& target, std::string& reason) {
  std::string current = path;
  // The kernel's own limit on links followed in one lookup.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        reason = std::strerror(errno);
        return false;
      }
      target = {true, current};
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      target = {S_ISREG(status.st_mode), current};
      return true;
    }
    if (isDescriptorLink(current)) {
      target = {false, current};
      return true;
    }
    std::string linked(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), linked.data(), linked.size());
    if (length < 0) {
      reason = std::strerror(errno);
      return false;
    }
    linked.resize(static_cast<std::size_t>(length));
    current = linked.starts_with('/') ? linked : folderOf(current) + "/" + linked;
  }
  reason = std::strerror(ELOOP);
  return false;
}

// Writes everything to `fd`; a reader that went away is an error here, not a SIGPIPE that ends the game.
bool writeAll(int fd, std::string_view bytes, std::string& reason) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool written = true;
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      reason = std::strerror(count < 0 ? errno : EIO);
      if (count < 0 && errno == EPIPE && !sigismember(&previous, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&pipeSignal, nullptr, &none);
      }
      written = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

// Opens what is written in place. Without O_NONBLOCK opening a FIFO would wait for a reader forever.
int openInPlace(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int openErrno = errno;
    struct stat status {};
    const bool fifo = ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    reason = openErrno == ENXIO && fifo ? "a FIFO that nothing reads" : std::strerror(openErrno);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool writeInPlace(const std::string& path, std::string_view bytes, std::string& reason) {
  const int fd = openInPlace(path, reason);
  if (fd < 0) return false;
  bool written = writeAll(fd, bytes, reason);
  // A close that a signal cuts into has closed the file all the same.
  if (::close(fd) != 0 && written && errno != EINTR) {
    reason = std::strerror(errno);
    written = false;
  }
  return written;
}

bool replace(const std::string& path, std::string_view bytes, std::string& reason) {
  const std::string partial = path + ".partial-" + std::to_string(::getpid());
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(partial.c_str(), flags, 0666);
  struct stat status {};
  if (fd < 0 && errno == EEXIST && ::lstat(partial.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    // Left by an earlier process of the same id that did not finish.
    ::unlink(partial.c_str());
    fd = ::open(partial.c_str(), flags, 0666);
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bool written = writeAll(fd, bytes, reason);
  if (::close(fd) != 0 && written) {
    reason = std::strerror(errno);
    written = false;
  }
  if (written && std::rename(partial.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno);
    written = false;
  }
  if (!written) ::unlink(partial.c_str());
  return written;
}

}  // namespace

bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& reason) {
  Target target;
  if (!resolve(path, target, reason)) return false;
  return target.replace ? replace(target.path, bytes, reason) : writeInPlace(target.path, bytes, reason);
}

bool writeTextFile(const std::string& path, std::string_view text, std::string& error) {
  std::string reason;
  if (writeOutputFile(path, text, reason)) return true;
  error = "cannot write " + path + ": " + reason;
  return false;
}

bool outputFileWritable(const std::string& path, std::string& reason) {
  Target target;
  if (!resolve(path, target, reason)) return false;
  if (!target.replace) {
    struct stat status {};
    if (::stat(target.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      reason = std::strerror(EISDIR);
      return false;
    }
    if (::access(target.path.c_str(), W_OK) == 0) return true;
    reason = std::strerror(errno);
    return false;
  }
  std::FILE* file = std::fopen(target.path.c_str(), "ab");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  std::fclose(file);
  return true;
}
