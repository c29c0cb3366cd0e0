#include "screens/OptionsScreen.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/World.hpp"
#include "platform/ui/Interface.hpp"
#include "screens/PublicConstString.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"

const platform::TypeInfo& OptionsScreen::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsScreen>("OptionsScreen")
                                             .state("overlay", &OptionsScreen::overlay)
                                             .state("returnFocus", &OptionsScreen::returnFocus)
                                             .message("Close", &OptionsScreen::Close);
  return info;
}

void OptionsScreen::Close() {
  if (!overlay) {
    platform::World::of(*this).loadScene(PublicConstString::menuScene);
    return;
  }
  // Escape and the BACK button in one frame close it once.
  if (closing_) return;
  closing_ = true;
  destroy(gameObject());
  // The screen is gone only at the end of the frame: until then it would still hold the input.
  gameObject().setActive(false);
  // The switches of the screen below (the pause menu's TIPS, SOUND, MUSIC) still show the values of before.
  for (auto* toggle : registry().findObjectsOfType<Quorrel::Types::ZibToggleState>()) toggle->ShowStored();
  for (auto* toggle : registry().findObjectsOfType<Quorrel::Types::ZibToggleSound>()) toggle->ShowStored();
  auto* events = registry().service<platform::Interface>();
  if (events != nullptr && returnFocus) events->setSelected(returnFocus.get());
}
