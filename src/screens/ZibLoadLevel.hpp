#pragma once

#include <string>

#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// The scene loader that level designers put on interface controls in any scene. LoadLevel loads the game
// scene at once; RestartLevel reloads the running scene and LoadURL opens an address, each after
// `loadDelay`. Each of the three sets the time scale to 1 first (so a paused game still leaves), clones the
// transition effect and plays the load sound in the scene being left.
//
// Contract: the routines belong to this behaviour, so a scene change that removes it before the delay is
// over cancels the pending reload or address. Optional references (transition, sound, sound source) are
// tested and their step skipped when absent. Names and addresses are passed on unchecked.
class ZibLoadLevel final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  float loadDelay = 1.0f;
  std::string urlName;
  // Read only by ExecuteLoadLevel, which no operation starts: LoadLevel always loads the game scene.
  std::string levelName;
  platform::TemplateRef transitionEffect;
  platform::AssetRef<platform::SoundClip> soundLoad;
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;

  void start() override;

  void LoadURL();
  void LoadLevel();
  void RestartLevel();

  platform::Routine ExecuteLoadURL();
  platform::Routine ExecuteLoadLevel();
  platform::Routine ExecuteRestartLevel();

 private:
  void playTransition();
};

}  // namespace Quorrel
