/*
 * Loads animation clips from a folder, holds them by name and finds them again. load() reads and
 * checks all files before it touches the held clips, while add() takes a clip made in code. Both
 * replace a clip of the same name inside its existing allocation, so pointers from find(), add()
 * and lookup() stay valid and see the new content.
 */
#include "platform/animation/AnimationLibrary.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/JsonFiles.hpp"
#include "platform/core/LoadContext.hpp"

namespace platform {

namespace {

nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path, "", "cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  try {
    return nlohmann::json::parse(content);
  } catch (const nlohmann::json::parse_error& error) {
    // nlohmann reports a byte offset; a designer wants a line and column.
    std::size_t offset = std::min(error.byte, content.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < offset; ++i) {
      if (content[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw LoadError(path, "", "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column));
  }
}

}  // namespace

void AnimationLibrary::load(const std::string& folder) {
  namespace fs = std::filesystem;
  const std::vector<fs::path> files = jsonFilesIn(folder);

  // Clips gather here first: if a file cannot be read or parsed, the exception leaves clips_ as it
  // was.
  std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> loaded;
  for (const fs::path& file : files) {
    std::string name = file.stem().string();
    auto clip = std::make_unique<AnimationClip>(AnimationClip::fromJson(name, readJson(file.string()), file.string()));
    loaded.emplace(std::move(name), std::move(clip));
  }
  // A name already held (from another folder or from code) takes the folder's clip in place, so the
  // components that hold it see the new one.
  for (auto& [name, clip] : loaded) {
    auto& slot = clips_[name];
    if (slot) {
      *slot = std::move(*clip);
    } else {
      slot = std::move(clip);
    }
  }
}

const AnimationClip& AnimationLibrary::add(AnimationClip clip) {
  // Copied before the clip is moved from, as the name is the key of the slot.
  std::string name = clip.name();
  auto& slot = clips_[name];
  if (slot) {
    *slot = std::move(clip);
  } else {
    slot = std::make_unique<AnimationClip>(std::move(clip));
  }
  return *slot;
}

const AnimationClip* AnimationLibrary::find(std::string_view name) const {
  auto found = clips_.find(name);
  return found == clips_.end() ? nullptr : found->second.get();
}

// The returned function captures this library by pointer, so the library must outlive it and stay
// at the same address. A kind other than the clip kind gives null, just as an unknown name does.
std::function<const void*(std::string_view, const std::string&)> AnimationLibrary::lookup() const {
  return [this](std::string_view kind, const std::string& name) -> const void* {
    if (kind != AnimationClip::kAssetKind) return nullptr;
    return find(name);
  };
}

}  // namespace platform
