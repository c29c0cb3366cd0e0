#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// One row of the options screen's controls page: an action of the input map ("Fire1", or "Horizontal-"
// for the left side of an axis, see platform::InputBindings), its name as the player reads it (`label`,
// "FIRE"), and the texts on its three slot buttons, which send Rebind with the slot: 0 and 1 for the keys,
// 2 for the gamepad button.
//
// Contract: it lies under the OptionsControls that captures the key and shows what the row has.
class OptionsBinding final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string action;
  std::string label;
  platform::Ref<platform::GameObject> key0Text;
  platform::Ref<platform::GameObject> key1Text;
  platform::Ref<platform::GameObject> padText;

  void Rebind(std::int32_t slot);

  // The text of slot 0, 1 or 2 ("-" when empty); a slot without its text object shows nothing.
  void show(std::size_t slot, const std::string& text);
};
