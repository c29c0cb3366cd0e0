#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

using Json = nlohmann::json;

// The designer's JSON files, read the one way every data reader shares: the scene list, templates, scenes,
// physics settings, input map, advertising set-up, clips, sounds, timelines and app settings.
class JsonFile {
 public:
  // The whole file as JSON. A file that cannot be opened, or a syntax error (with its line and column), is a
  // LoadError naming the file.
  static Json read(const std::string& path);
  // The ".json" files directly in a data folder, sorted by name, so every loader and check walks a folder
  // in the same order; none when the folder is missing or cannot be read.
  static std::vector<std::filesystem::path> allIn(const std::string& folder);
};

}  // namespace platform
