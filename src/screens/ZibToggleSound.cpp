/*
 * Keeps an on/off volume state in step between the settings store, the button's image and an audio
 * player. Awake, ShowStored and ToggleSound differ only in how they obtain the new state; each
 * then calls SetSound, which stores, shows and applies it. The level set on the options screen is
 * multiplied in only when the volume is applied, so it never enters the stored state.
 */
#include "screens/ZibToggleSound.hpp"

#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/SettingsStore.hpp"
#include "screens/OptionsVolume.hpp"
#include "screens/ToggleDisplay.hpp"

namespace Quorrel::Types {

namespace {

// Null both for an absent object and for one without an audio player, so callers test this one
// result.
platform::AudioPlayer* playerOf(const platform::Ref<platform::GameObject>& object) {
  return object ? object->getComponent<platform::AudioPlayer>() : nullptr;
}

}  // namespace

const platform::TypeInfo& ZibToggleSound::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibToggleSound>("ZibToggleSound")
                                             .field("soundObjectTag", &ZibToggleSound::soundObjectTag)
                                             .field("soundObject", &ZibToggleSound::soundObject)
                                             .field("playerPref", &ZibToggleSound::playerPref)
                                             .field("levelPref", &ZibToggleSound::levelPref)
                                             .state("currentState", &ZibToggleSound::currentState)
                                             .message("ToggleSound", &ZibToggleSound::ToggleSound)
                                             .message("StartSound", &ZibToggleSound::StartSound);
  return info;
}

// The player's volume has to be read before SetSound overwrites it. It serves only while the key
// is absent: SetSound stores the state, and the next awake finds it there.
void ZibToggleSound::awake() {
  findSoundObject();
  // On a fresh installation the toggle starts from the volume the player has now.
  platform::AudioPlayer* player = playerOf(soundObject);
  const float fallback = player != nullptr ? player->volume() : currentState;
  currentState = registry().service<platform::SettingsStore>()->getFloat(playerPref, fallback);
  SetSound();
}

// A reference already set wins over the tag. SetSound calls this again, so an object that was
// missing at awake is picked up at a later toggle.
void ZibToggleSound::findSoundObject() {
  // An empty tag names no object.
  if (!soundObject && !soundObjectTag.empty()) soundObject = findWithTag(soundObjectTag);
}

void ZibToggleSound::SetSound() {
  findSoundObject();
  auto* settings = registry().service<platform::SettingsStore>();
  settings->setFloat(playerPref, currentState);
  ToggleDisplay::show(gameObject(), currentState);
  if (platform::AudioPlayer* player = playerOf(soundObject)) {
    if (levelPref.empty()) {
      player->setVolume(currentState);
    } else {
      // State 1 at level 70 gives 1 * 70 / 100 = 0.7; state 0 gives 0 at any level, so switching
      // back on returns to the same level.
      const auto level = static_cast<float>(OptionsVolume::storedLevel(*settings, levelPref));
      player->setVolume(currentState * level / static_cast<float>(OptionsVolume::kFull));
    }
  }
}

void ZibToggleSound::ShowStored() {
  currentState = registry().service<platform::SettingsStore>()->getFloat(playerPref, currentState);
  SetSound();
}

// Subtracting from 1 turns 1 into 0 and 0 into 1. With the key absent, the state held here is
// flipped instead.
void ZibToggleSound::ToggleSound() {
  // Another control on the same key (the options screen) may have changed the store since.
  currentState = 1.0f - registry().service<platform::SettingsStore>()->getFloat(playerPref, currentState);
  SetSound();
}

// Uses the sound object found so far and does not search by tag again; without a player it does
// nothing.
void ZibToggleSound::StartSound() {
  if (platform::AudioPlayer* player = playerOf(soundObject)) player->play();
}

}  // namespace Quorrel::Types
