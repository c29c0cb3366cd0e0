/*
 * Turns a folder's sound files into clips: it collects the paths, sorts them, and hands them to
 * loadFiles() with a reader that picks WAV or recipe parsing by extension.
 */
#include "platform/audio/SoundLibrary.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/audio/SoundRecipe.hpp"
#include "platform/audio/WavFile.hpp"
#include "platform/core/JsonFile.hpp"

namespace platform {

namespace {

std::string lower(std::string text) {
  // Taking each character as unsigned matters because std::tolower is undefined for negative
  // values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The folder's .wav and .json files in name order, their extensions in any letter case.
std::vector<std::filesystem::path> soundFilesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  // With the error code, a missing folder yields false instead of an exception, so the list stays
  // empty.
  if (!fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string extension = lower(entry.path().extension().string());
    if (entry.is_regular_file() && (extension == ".wav" || extension == ".json")) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes loading repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

void SoundLibrary::load(const std::string& folder) {
  loadFiles(soundFilesIn(folder), [](const std::string& name, const std::string& file) {
    return lower(std::filesystem::path(file).extension().string()) == ".wav"
               ? WavFile::read(name, file)
               : SoundRecipe::fromJson(JsonFile::read(file), file).clip(name);
  });
}

}  // namespace platform
