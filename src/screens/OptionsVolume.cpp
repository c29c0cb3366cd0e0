/*
 * Moves a volume level up or down one step, stores it and makes it audible. Louder and Softer both
 * go through change, which reads the level afresh from the store, so no copy is kept between
 * presses. Awake only displays the level: it neither writes it back nor touches a player.
 */
#include "screens/OptionsVolume.hpp"

#include <algorithm>

#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/ui/Text.hpp"

const platform::TypeInfo& OptionsVolume::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsVolume>("OptionsVolume")
                                             .field("soundObjectTag", &OptionsVolume::soundObjectTag)
                                             .field("mutePref", &OptionsVolume::mutePref)
                                             .field("levelPref", &OptionsVolume::levelPref)
                                             .field("valueText", &OptionsVolume::valueText)
                                             .field("sample", &OptionsVolume::sample)
                                             .message("Louder", &OptionsVolume::Louder)
                                             .message("Softer", &OptionsVolume::Softer);
  return info;
}

std::int32_t OptionsVolume::storedLevel(const platform::SettingsStore& settings, const std::string& key) {
  const std::int32_t stored = settings.getInt(key, kFull);
  // The integer division drops the remainder, so 47 gives 4 * 10 = 40. Clamping first turns 250
  // into 100 and -5 into 0.
  return std::clamp(stored, 0, kFull) / kStep * kStep;
}

void OptionsVolume::awake() { show(storedLevel(*registry().service<platform::SettingsStore>(), levelPref)); }

void OptionsVolume::Louder() { change(kStep); }

void OptionsVolume::Softer() { change(-kStep); }

void OptionsVolume::change(std::int32_t by) {
  auto* settings = registry().service<platform::SettingsStore>();
  // This second clamp holds the ends: 100 + 10 stays 100 and 0 - 10 stays 0.
  const std::int32_t level = std::clamp(storedLevel(*settings, levelPref) + by, 0, kFull);
  settings->setInt(levelPref, level);
  show(level);
  platform::GameObject* object = soundObjectTag.empty() ? nullptr : findWithTag(soundObjectTag);
  auto* player = object != nullptr ? object->getComponent<platform::AudioPlayer>() : nullptr;
  // The float factor comes first, which keeps the division out of integers: 1.0 * 70 / 100 is 0.7.
  // A switch at 0 gives volume 0 at any level, yet the level is still stored and shown.
  const float volume = settings->getFloat(mutePref, 1.0f) * static_cast<float>(level) / kFull;
  if (player != nullptr) player->setVolume(volume);
  // Over the menu no game plays the effects: the row's own player lets the new level be heard.
  auto* heard = player != nullptr ? player : gameObject().getComponent<platform::AudioPlayer>();
  if (heard == nullptr || !sample) return;
  // The tagged player has its volume already; the row's own player gets it here, before the sample
  // starts.
  if (heard != player) heard->setVolume(volume);
  heard->playOneShot(sample);
}

void OptionsVolume::show(std::int32_t level) {
  auto* text = valueText ? valueText->getComponent<platform::Text>() : nullptr;
  if (text != nullptr) text->text = std::to_string(level) + " %";
}
