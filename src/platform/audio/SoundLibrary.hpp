#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/SoundClip.hpp"

namespace platform {

// The sounds of data/sounds/: each <name>.wav (see WavFile) and each <name>.json recipe (see SoundRecipe)
// makes the sound <name>. Scene and template files name them as {"sound": "shot"} once the world knows the
// lookup:
//   world.addAssetKind("sound", sounds.lookup());   // before world.loadData()
// A recipe is checked when it loads but synthesized only when its samples are first needed (see
// SoundClip), so the sounds a game does not play take no memory for their samples.
// Clips stay at the same address for the library's life (a reload replaces them in place); the library
// must outlive the world and the audio system.
class SoundLibrary {
 public:
  // Loads the folder's WAV files and recipes, in name order. Two files for one name, or any bad file, throw
  // a LoadError (file, path, reason) and leave the library as it was: nothing of the folder is taken. A
  // missing folder adds nothing.
  void load(const std::string& folder);
  // Adds a clip made in code (tests, tools). A name already held gets the new clip at the same address.
  const SoundClip& add(SoundClip clip);
  const SoundClip* find(std::string_view name) const;
  std::size_t size() const { return clips_.size(); }

  // The asset lookup for the world: kind "sound" and a name to the clip, or null.
  std::function<const void*(std::string_view kind, const std::string& name)> lookup() const;

 private:
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> clips_;
};

}  // namespace platform
