#include "platform/core/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/LoadContext.hpp"

namespace platform {

namespace {

// What the path is when it is not a regular file; empty when it is one.
std::string otherKind(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

[[noreturn]] void refuse(const std::string& path, const std::string& kind) {
  throw LoadError(path, "", "not a regular file (" + kind + ")");
}

std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string RegularFile::read(const std::string& path, std::size_t maxBytes) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) throw LoadError(path, "", "cannot open the file");
  if (std::string kind = otherKind(status.st_mode); !kind.empty()) refuse(path, kind);

  // O_NONBLOCK: should a FIFO have taken the file's place since the stat, the open does not wait for a writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw LoadError(path, "", "cannot open the file");
  if (::fstat(file.get(), &status) != 0) throw LoadError(path, "", "cannot read the file");
  if (std::string kind = otherKind(status.st_mode); !kind.empty()) refuse(path, kind);
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > maxBytes) throw LoadError(path, "", "the file is larger than " + sizeText(maxBytes));

  std::string bytes;
  bytes.resize(size);
  std::size_t filled = 0;
  // The file may grow while it is read; one byte past the cap is enough to refuse it.
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > maxBytes) throw LoadError(path, "", "the file is larger than " + sizeText(maxBytes));
      bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw LoadError(path, "", "cannot read the file");
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace platform
