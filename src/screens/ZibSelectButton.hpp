#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Gives the keyboard and gamepad focus to a chosen interface button each time its own object is enabled,
// so a screen that opens can be driven without a pointer at once.
//
// Contract: without an interface event system in the world, or without `selectedButton`, it does nothing.
class ZibSelectButton final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::GameObject> selectedButton;

  void onEnable() override;
};

}  // namespace Quorrel
