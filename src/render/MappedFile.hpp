#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A file's bytes, mapped read-only into memory for as long as the object lives. Only the pages that are read
// take memory, and they are the page cache's own (shared with every other program that maps the file), so a
// large file read here and there, such as a font whose glyphs are looked up one by one, costs little more
// than the parts used. The bytes never move while the object lives; moving the object keeps them where they
// are. An empty file gives an empty object; one that cannot be opened or mapped gives an empty object and a
// reason.
//
// The file must not be truncated while it is mapped (reading past its new end would fault): this is for
// files the system or the player installs and leaves alone, like fonts.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps `path`; when it cannot, the result is empty and `error` says why (an empty file is no failure).
  static MappedFile open(const std::string& path, std::string& error);

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void release();

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
