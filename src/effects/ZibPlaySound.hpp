#pragma once

#include <string>

#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Plays one sound clip once, after an optional delay, at a random pitch, through the audio player of the
// shared sound source: the first active object tagged `soundSourceTag` (by default the game controller's
// object). With `playOnStart` the routine "PlaySound" starts by name at scene start; scene data may start
// it by that name too, and each run plays at most once.
//
// Contract: the pitch is set on the shared player and stays set, so every later sound of that player, also
// of other behaviours, plays at it until something sets it again. An empty tag or no clip plays nothing and
// leaves the pitch alone; so does a tag that matches no object with an audio player, with one warning.
class ZibPlaySound final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::AssetRef<platform::SoundClip> sound;
  bool playOnStart = true;
  float playDelay = 0.0f;
  std::string soundSourceTag = "GameController";
  platform::Vec2 pitchRange{0.9f, 1.1f};

  void start() override;

  platform::Routine PlaySound();
};

}  // namespace Quorrel
