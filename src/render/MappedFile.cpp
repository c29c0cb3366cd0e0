/*
 * Maps a file with the POSIX calls and unmaps it when its owner goes. open() takes the length from
 * the open descriptor, and moving empties the source, so each mapping has one owner and is
 * unmapped once.
 */
#include "render/MappedFile.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

MappedFile::~MappedFile() { release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this check, moving an object onto itself would unmap the bytes it should keep.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void MappedFile::release() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

// `error` is written only on failure, so a caller that tests it should pass it in empty.
MappedFile MappedFile::open(const std::string& path, std::string& error) {
  MappedFile file;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return file;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    error = "not a regular file";
  } else if (status.st_size > 0) {
    // Empty files never get here, because mmap refuses a length of 0.
    auto size = static_cast<std::size_t>(status.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapped == MAP_FAILED) {
      error = std::strerror(errno);
    } else {
      file.data_ = static_cast<unsigned char*>(mapped);
      file.size_ = size;
    }
  }
  // The mapping keeps the file's pages; the descriptor is not needed for it.
  ::close(descriptor);
  return file;
}

}  // namespace platform
