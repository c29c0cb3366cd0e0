#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel::Types {

// A generic on/off button, remembered in the settings store under `playerPref`, that tells another scene
// object its new state by a named message. By default it switches the controller's gameplay tips: it
// sends "ToggleTips" to the object tagged "GameController" and shares the key "ShowTips" with the
// controller, so the running controller hears of the change by message and later ones read the store. The
// toggle's image shows the state: opaque when it is exactly 1, half transparent otherwise.
//
// Contract: it reads the stored value at creation (its designer `currentState` is the default), at each
// toggle (so it flips what is stored, not what it last showed) and on ShowStored, and stores its state at
// creation and after each toggle. A toggle sends its message, receiver required, to
// the object that carries the tag at that moment, before it stores the new state; with no such object it
// sends nothing. Without an image on its object it shows nothing.
class ZibToggleState final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string toggleObjectTag = "GameController";
  // Filled from the tag while absent; the toggle's message goes to the object found by tag at the moment
  // of the toggle, not to this reference.
  platform::Ref<platform::GameObject> toggleObject;
  std::string toggleFunction = "ToggleTips";
  // 0 off, 1 on.
  float currentState = 1.0f;
  std::string playerPref = "ShowTips";

  void awake() override;

  void ToggleState();
  // Takes up and shows the stored value, changed meanwhile by another control on the same key.
  void ShowStored();

 private:
  void findToggleObject();
  void SetState();
};

}  // namespace Quorrel::Types
