#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel::Types {

// An on/off button for the volume of one audio player (by default the sound source tagged
// "GameController"), remembered in the settings store under `playerPref`. On a fresh installation it
// starts from the player's present volume, so a volume of 0.7 is stored as it is and toggles to 0.3. The
// toggle's image shows the state: opaque when it is exactly 1, half transparent otherwise.
//
// Contract: it reads the stored value at creation, at each toggle (so it flips what is stored, not what it
// last showed) and on ShowStored, and stores its state at creation and after each toggle. Without a sound
// object (no tag, or no object carries it) it stores and shows its state and touches no audio player.
// ToggleSound and StartSound are reached by named message only. Without an image on its object it shows
// nothing.
class ZibToggleSound final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string soundObjectTag = "GameController";
  platform::Ref<platform::GameObject> soundObject;
  std::string playerPref = "SoundVolume";
  // The stored level (0…100, OptionsVolume) the switch mutes over: the player's volume is the state times
  // the level. Empty, or the level absent, is full level, so the switch alone acts as it always did.
  std::string levelPref;
  // The volume applied and stored: 1 on, 0 off.
  float currentState = 1.0f;

  void awake() override;
  // Takes up, shows and applies the stored value, changed meanwhile by another control on the same key.
  void ShowStored();

 private:
  void findSoundObject();
  void SetSound();
  void ToggleSound();
  void StartSound();
};

}  // namespace Quorrel::Types
