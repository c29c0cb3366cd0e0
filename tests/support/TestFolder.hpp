#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <system_error>

namespace testsupport {

// A whole file as it is on disk, or "" when it cannot be read.
inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of the test's own under the test temporary folder, removed with its contents at the end. CTest
// runs tests in parallel processes, so the name holds the process id as well as a count within it.
class TestFolder {
 public:
  explicit TestFolder(const std::string& what) {
    static int counter = 0;
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("lanefire-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& relative) const { return (path_ / relative).string(); }

  // Writes a file at a path relative to the folder, its folders made as needed.
  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Copies files and folders of the repository's data/ to the same place here.
  void copyFromData(std::initializer_list<const char*> entries) const {
    for (const char* entry : entries) {
      std::filesystem::copy(
          std::filesystem::path(LANEFIRE_DATA_DIR) / entry, path_ / entry,
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
