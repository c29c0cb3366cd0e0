#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The ".json" files directly in a data folder, sorted by name, so every loader and check walks a folder in
// the same order; none when the folder is missing or cannot be read.
std::vector<std::filesystem::path> jsonFilesIn(const std::string& folder);

}  // namespace platform
