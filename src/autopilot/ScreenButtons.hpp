#pragma once

#include <optional>
#include <string>

namespace platform {
class ObjectRegistry;
}  // namespace platform

// Which control the autopilot presses on the screen that is up, the way a player goes on: play on the main
// menu, the next level on the level-won screen, a restart on the game-over screen, back to the menu from the
// rate-us screen. Nothing during play, and nothing on the pause menu: a pause is the person's.
//
// A control is found by what it does, not by its name: the active, pressable button whose message is the
// one wanted (the first wanted message that some button sends). It is pressed by its object's name, as a
// click on it would, so the name must lead back to it: a control whose name an earlier active object also
// carries is passed over.
class ScreenButtons {
 public:
  // The name of the object to press, or nothing.
  static std::optional<std::string> choose(const platform::ObjectRegistry& objects);
};
