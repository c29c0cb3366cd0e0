#include "screens/ZibToggleState.hpp"

#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/SettingsStore.hpp"
#include "screens/ToggleDisplay.hpp"

namespace Quorrel::Types {

const platform::TypeInfo& ZibToggleState::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibToggleState>("ZibToggleState")
                                             .field("toggleObjectTag", &ZibToggleState::toggleObjectTag)
                                             .field("toggleObject", &ZibToggleState::toggleObject)
                                             .field("toggleFunction", &ZibToggleState::toggleFunction)
                                             .field("currentState", &ZibToggleState::currentState)
                                             .field("playerPref", &ZibToggleState::playerPref)
                                             .message("ToggleState", &ZibToggleState::ToggleState);
  return info;
}

void ZibToggleState::awake() {
  findToggleObject();
  // Must come before SetState, which would otherwise write the designer default over the
  // remembered value.
  currentState = registry().service<platform::SettingsStore>()->getFloat(playerPref, currentState);
  SetState();
}

void ZibToggleState::findToggleObject() {
  // An empty tag names no object.
  if (!toggleObject && !toggleObjectTag.empty()) toggleObject = findWithTag(toggleObjectTag);
}

void ZibToggleState::SetState() {
  // Looks again, so an object that was absent at creation can still be filled in at a later
  // toggle.
  findToggleObject();
  registry().service<platform::SettingsStore>()->setFloat(playerPref, currentState);
  ToggleDisplay::show(gameObject(), currentState);
}

void ZibToggleState::ShowStored() {
  currentState = registry().service<platform::SettingsStore>()->getFloat(playerPref, currentState);
  SetState();
}

void ZibToggleState::ToggleState() {
  // Another control on the same key (the options screen) may have changed the store since.
  currentState = 1.0f - registry().service<platform::SettingsStore>()->getFloat(playerPref, currentState);
  // The message goes out before the new state is stored: a receiver that reads the store while it handles
  // the message still finds the previous state there.
  platform::GameObject* target = toggleObjectTag.empty() ? nullptr : findWithTag(toggleObjectTag);
  if (target != nullptr) platform::send(*target, toggleFunction, currentState, platform::Receiver::Required);
  SetState();
}

}  // namespace Quorrel::Types
