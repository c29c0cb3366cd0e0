#include "screens/OptionsOpener.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/World.hpp"
#include "platform/ui/Interface.hpp"
#include "screens/OptionsScreen.hpp"

const platform::TypeInfo& OptionsOpener::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsOpener>("OptionsOpener")
                                             .field("optionsScene", &OptionsOpener::optionsScene)
                                             .message("OpenOptions", &OptionsOpener::OpenOptions);
  return info;
}

void OptionsOpener::OpenOptions() {
  if (!registry().findObjectsOfType<OptionsScreen>().empty()) return;
  auto* events = registry().service<platform::Interface>();
  platform::GameObject* focus = events != nullptr ? events->selected() : nullptr;
  if (focus == nullptr) focus = &gameObject();
  for (platform::GameObject* root : platform::World::of(*this).addScene(optionsScene)) {
    if (auto* screen = root->getComponent<OptionsScreen>()) {
      screen->overlay = true;
      screen->returnFocus = focus;
    }
  }
}
