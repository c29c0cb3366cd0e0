#include "screens/OptionsOpener.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/World.hpp"
#include "screens/OptionsScreen.hpp"

const platform::TypeInfo& OptionsOpener::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsOpener>("OptionsOpener")
                                             .field("optionsScene", &OptionsOpener::optionsScene)
                                             .message("OpenOptions", &OptionsOpener::OpenOptions);
  return info;
}

void OptionsOpener::OpenOptions() {
  if (!registry().findObjectsOfType<OptionsScreen>().empty()) return;
  for (platform::GameObject* root : platform::World::of(*this).addScene(optionsScene)) {
    if (auto* screen = root->getComponent<OptionsScreen>()) {
      screen->overlay = true;
      // A click or a press by name leaves the focus where it was; back from the screen it lands on OPTIONS.
      screen->returnFocus = &gameObject();
    }
  }
}
