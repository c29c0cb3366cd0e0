/*
 * Fills a map from sound name to clip in two phases. The first turns each WAV file and recipe of
 * the folder into a clip in a local map, so an exception from one of them leaves clips_ untouched;
 * the second moves the finished clips into clips_. Each clip sits behind its own unique_ptr and is
 * replaced by assigning into the existing object, which keeps what find, add and lookup handed out
 * valid.
 */
#include "platform/audio/SoundLibrary.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/audio/SoundRecipe.hpp"
#include "platform/audio/WavFile.hpp"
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

std::string lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

void SoundLibrary::load(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string extension = lower(entry.path().extension().string());
    if (entry.is_regular_file() && (extension == ".wav" || extension == ".json")) files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes the duplicate error repeatable: with shot.json
  // and shot.wav it is raised on shot.wav.
  std::sort(files.begin(), files.end());

  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> loaded;
  std::map<std::string, std::string, std::less<>> madeBy;
  for (const fs::path& file : files) {
    std::string name = file.stem().string();
    if (auto other = madeBy.find(name); other != madeBy.end()) {
      throw LoadError(file.string(), "", "the sound \"" + name + "\" is already made by " + other->second);
    }
    madeBy.emplace(name, file.filename().string());
    SoundClip clip = lower(file.extension().string()) == ".wav"
                         ? WavFile::read(name, file.string())
                         : SoundRecipe::fromJson(readJson(file.string()), file.string()).clip(name);
    loaded.emplace(std::move(name), std::make_unique<SoundClip>(std::move(clip)));
  }
  for (auto& [name, clip] : loaded) {
    // operator[] leaves a null pointer for a new name, which tells it from a held one.
    auto& slot = clips_[name];
    if (slot) {
      *slot = std::move(*clip);
    } else {
      slot = std::move(clip);
    }
  }
}

const SoundClip& SoundLibrary::add(SoundClip clip) {
  std::string name = clip.name();
  auto& slot = clips_[name];
  if (slot) {
    *slot = std::move(clip);
  } else {
    slot = std::make_unique<SoundClip>(std::move(clip));
  }
  return *slot;
}

const SoundClip* SoundLibrary::find(std::string_view name) const {
  auto found = clips_.find(name);
  return found == clips_.end() ? nullptr : found->second.get();
}

std::function<const void*(std::string_view, const std::string&)> SoundLibrary::lookup() const {
  return [this](std::string_view kind, const std::string& name) -> const void* {
    // The clip travels as const void*, so this test guarantees that a non-null result points to a
    // SoundClip.
    if (kind != SoundClip::kAssetKind) return nullptr;
    return find(name);
  };
}

}  // namespace platform
