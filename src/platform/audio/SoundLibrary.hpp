#pragma once

#include <string>

#include "platform/audio/SoundClip.hpp"
#include "platform/core/AssetLibrary.hpp"

namespace platform {

// The sounds of data/sounds/: each <name>.wav (see WavFile) and each <name>.json recipe (see SoundRecipe)
// makes the sound <name>. Scene and template files name them as {"sound": "shot"} once the world knows the
// lookup:
//   world.addAssetKind("sound", sounds.lookup());   // before world.loadData()
// A recipe is checked when it loads but synthesized only when its samples are first needed (see
// SoundClip), so the sounds a game does not play take no memory for their samples. The library must
// outlive the audio system too.
class SoundLibrary final : public AssetLibrary<SoundClip> {
 public:
  // Loads the folder's WAV files and recipes, in name order. Two files for one name, or any bad file, throw
  // a LoadError (file, path, reason) and leave the library as it was: nothing of the folder is taken. A
  // missing folder adds nothing.
  void load(const std::string& folder);
};

}  // namespace platform
