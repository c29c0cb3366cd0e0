/*
 * Three buttons and the Android back key are the ways out of this scene. The one lasting effect is
 * the "is_rated" flag in the settings store, which the main menu reads when its own back key is
 * pressed. Leaving by openMainScreen or by quitting does not set it, so the menu's back key then
 * leads here again.
 */
#include "screens/RateUsScript.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/SystemServices.hpp"
#include "screens/PublicConstString.hpp"

const platform::TypeInfo& RateUsScript::typeInfo() {
  static const platform::TypeInfo info = platform::describe<RateUsScript>("RateUsScript")
                                             .message("RateusOnAppStore", &RateUsScript::RateusOnAppStore)
                                             .message("openMainScreen", &RateUsScript::openMainScreen)
                                             .message("exitGame", &RateUsScript::exitGame);
  return info;
}

// The platform test comes first, so the back key is not even polled on other systems.
void RateUsScript::update() {
  if (registry().service<platform::SystemServices>()->platform() != platform::RuntimePlatform::Android) return;
  if (!registry().service<platform::Input>()->backKeyDown()) return;
  log().info("app from back Quite");
  registry().service<platform::SystemServices>()->quit();
}

void RateUsScript::RateusOnAppStore() {
  registry().service<platform::SystemServices>()->openAddress(PublicConstString::gameLink());
  // Stored whether or not the page opened: nothing comes back to tell.
  registry().service<platform::SettingsStore>()->setInt("is_rated", 1);
}

void RateUsScript::openMainScreen() { platform::World::of(*this).loadScene(PublicConstString::menuScene); }

void RateUsScript::exitGame() { registry().service<platform::SystemServices>()->quit(); }
