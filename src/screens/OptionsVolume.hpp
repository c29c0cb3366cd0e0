#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class SettingsStore;
}

// One volume row of the options screen: the level, 0 to 100 in steps of 10, stored as a whole number under
// `levelPref` (100 when absent). The MUSIC and SOUND switches stay what they were, a stored float under
// `mutePref` (1 on, 0 off, as ZibToggleSound writes it), so the player's volume is switch × level / 100 and
// a settings file from before the levels existed sounds as it did. Each change reaches the audio player of
// the object tagged `soundObjectTag` at once and plays `sample` through it, so the new level is heard.
//
// Contract: without that player (the effects over the menu) `sample` plays at the new volume through an
// AudioPlayer on the row's own object, if it has one; else the row only stores and shows the level.
// `valueText` (a Text) shows "70 %".
class OptionsVolume final : public platform::Behaviour {
 public:
  static constexpr std::int32_t kStep = 10;
  static constexpr std::int32_t kFull = 100;

  static const platform::TypeInfo& typeInfo();

  std::string soundObjectTag = "GameController";
  std::string mutePref = "SoundVolume";
  std::string levelPref = "SoundLevel";
  platform::Ref<platform::GameObject> valueText;
  platform::AssetRef<platform::SoundClip> sample;

  void awake() override;

  void Louder();
  void Softer();

  // The stored level under `key`, brought into 0…100 on its step.
  static std::int32_t storedLevel(const platform::SettingsStore& settings, const std::string& key);

 private:
  void change(std::int32_t by);
  void show(std::int32_t level);
};
