#pragma once

#include <string>

#include "platform/animation/AnimationClip.hpp"
#include "platform/core/AssetLibrary.hpp"

namespace platform {

// The animation clips of data/clips/: one clip per *.json file, named after the file ("enemy_walk.json" is
// the clip "enemy_walk"; see AnimationClip for the format). Scene and template files name them as
// {"clip": "enemy_walk"} once the world knows the lookup:
//   world.addAssetKind("clip", clips.lookup());   // before world.loadData()
class AnimationLibrary final : public AssetLibrary<AnimationClip> {
 public:
  // Loads every *.json of the folder, in name order. The first problem throws a LoadError (file, JSON path,
  // reason) and leaves the library as it was: nothing of the folder is taken. A missing folder adds nothing.
  void load(const std::string& folder);
};

}  // namespace platform
