/*
 * Collects the .json files of one folder without entering subfolders, then sorts the paths because
 * directory iteration has no fixed order.
 */
#include "platform/core/JsonFiles.hpp"

#include <algorithm>

namespace platform {

std::vector<std::filesystem::path> jsonFilesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    // The match is case-sensitive, so ".JSON" is skipped.
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace platform
