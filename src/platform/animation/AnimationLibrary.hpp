#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimationClip.hpp"

namespace platform {

// The animation clips of data/clips/: one clip per *.json file, named after the file ("enemy_walk.json" is
// the clip "enemy_walk"; see AnimationClip for the format). Scene and template files name them as
// {"clip": "enemy_walk"} once the world knows the lookup:
//   world.addAssetKind("clip", clips.lookup());   // before world.loadData()
// Clips stay at the same address for the library's life (a reload replaces them in place); the library
// must outlive the world.
class AnimationLibrary {
 public:
  // Loads every *.json of the folder, in name order. The first problem throws a LoadError (file, JSON path,
  // reason) and leaves the library as it was: nothing of the folder is taken. A missing folder adds nothing.
  void load(const std::string& folder);
  // Adds a clip made in code (tests, tools). A name already held gets the new clip at the same address.
  const AnimationClip& add(AnimationClip clip);
  const AnimationClip* find(std::string_view name) const;
  std::size_t size() const { return clips_.size(); }

  // The asset lookup for the world: kind "clip" and a name to the clip, or null.
  std::function<const void*(std::string_view kind, const std::string& name)> lookup() const;

 private:
  std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips_;
};

}  // namespace platform
