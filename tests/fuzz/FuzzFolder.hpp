#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <typeinfo>

#include "platform/core/LoadContext.hpp"

namespace fuzzing {

// The one folder a fuzz target writes in: made under $TMPDIR (or /tmp) when the target starts, removed when
// it ends. Inputs are written into it as the files the readers open, since the readers read files.
class FuzzFolder {
 public:
  explicit FuzzFolder(const std::string& what) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/lanefire-fuzz-" + what + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("lanefire fuzz: cannot make a temporary folder");
      std::abort();
    }
    path_ = pattern;
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  std::string path(const std::string& relative) const { return (path_ / relative).string(); }

  // Writes the input as the file at `relative`, its folders made as needed.
  std::string write(const std::string& relative, const std::uint8_t* data, std::size_t size) const {
    const std::filesystem::path file = path_ / relative;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return file.string();
  }
  // Removes everything in the folder, keeping the folder.
  void clear() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

 private:
  std::filesystem::path path_;
};

// Runs one reader on the input. A LoadError is the reader's answer to a bad file; any other exception
// breaks its contract (the message would name no file) and is a finding, like a crash.
template <class Read>
void readExpectingOnlyLoadErrors(const char* reader, Read&& read) {
  try {
    read();
  } catch (const platform::LoadError&) {
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lanefire fuzz: %s threw %s, not a LoadError: %s\n", reader, typeid(error).name(),
                 error.what());
    std::abort();
  }
}

}  // namespace fuzzing
