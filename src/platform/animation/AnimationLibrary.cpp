/*
 * Each file found in the folder becomes a clip through the read-and-parse callback handed to the
 * inherited loadFiles().
 */
#include "platform/animation/AnimationLibrary.hpp"

#include "platform/core/JsonFile.hpp"

namespace platform {

void AnimationLibrary::load(const std::string& folder) {
  loadFiles(JsonFile::allIn(folder), [](const std::string& name, const std::string& file) {
    return AnimationClip::fromJson(name, JsonFile::read(file), file);
  });
}

}  // namespace platform
