#include "autopilot/ScreenButtons.hpp"

#include <initializer_list>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/ui/Button.hpp"
#include "screens/GameOverScript.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/MainMenuScript.hpp"
#include "screens/RateUsScript.hpp"

namespace {

std::optional<std::string> buttonSending(const platform::ObjectRegistry& objects,
                                         std::initializer_list<const char*> messages) {
  std::vector<platform::Button*> buttons = objects.findObjectsOfType<platform::Button>();
  for (const char* message : messages) {
    for (const platform::Button* button : buttons) {
      if (button->message != message || !button->canPress()) continue;
      const platform::GameObject& object = button->gameObject();
      if (object.isDestroyed() || objects.find(object.name()) != &object) continue;
      return object.name();
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ScreenButtons::choose(const platform::ObjectRegistry& objects) {
  // The result screens first: they open over the game scene's own interface.
  if (objects.findObjectOfType<GameWonScript>() != nullptr) {
    // The plain next level: the reward buttons pay coins for an advertisement, which a player chooses.
    return buttonSending(objects, {"playNextLevel"});
  }
  if (objects.findObjectOfType<GameOverScript>() != nullptr) {
    // Free through the advertisement; a restart with a diamond would spend the player's diamonds.
    return buttonSending(objects, {"RestartButton"});
  }
  if (objects.findObjectOfType<RateUsScript>() != nullptr) return buttonSending(objects, {"openMainScreen"});
  if (objects.findObjectOfType<MainMenuScript>() != nullptr) return buttonSending(objects, {"LoadLevel"});
  return std::nullopt;
}
