#pragma once

#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "validate/LoadedData.hpp"
#include "validate/TagIndex.hpp"

namespace platform {
class Component;
}

// The designer rule of the sounds that behaviours play: a behaviour plays its one-shot sounds through the
// AudioPlayer of its sound source, the object tagged `soundSourceTag` (the controller's object by default),
// and plays nothing when there is none. So every behaviour that names a sound must find, in its scene (any
// scene for a template), an object with that tag and an AudioPlayer — or, for the scene loader, name one
// directly. The sounds themselves are checked by loading: a name without a file does not load.
//
// Checked for the controller, the enemy, pickup, player, shot and zone behaviours, the scene loader and the
// sound players, each when it names at least one sound.
class SoundSourceRules {
 public:
  SoundSourceRules(const LoadedData& data, const TagIndex& tags, std::vector<platform::LoadError>& problems);
  void check();

 private:
  // `sound` names one of the sounds the behaviour plays, for the message.
  void checkSource(const platform::Component& behaviour, const std::string& tag, const std::string& sound);

  const LoadedData& data_;
  const TagIndex& tags_;
  std::vector<platform::LoadError>& problems_;
};
