#include "session/TextFile.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeTextFile(const std::string& path, std::string_view text, std::string& error) {
  const std::string partial = path + ".partial-" + std::to_string(::getpid());
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int writeErrno = errno;
  if (std::fflush(file) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  if (!written) {
    std::remove(partial.c_str());
    error = "cannot write " + path + ": " + std::strerror(writeErrno);
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    int renameErrno = errno;
    std::remove(partial.c_str());
    error = "cannot write " + path + ": " + std::strerror(renameErrno);
    return false;
  }
  return true;
}
