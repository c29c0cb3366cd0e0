#pragma once

#include <optional>
#include <string_view>

#include "platform/input/InputCodes.hpp"

// The browser's names of keys (KeyboardEvent.code, the key's place on the keyboard: "KeyA" is the same key
// on every layout, as the input map expects) and the standard gamepad mapping's button and axis numbers,
// translated to the engine's own (see InputCodes.hpp); nothing for what the engine has no name for.
namespace platform::web {

std::optional<Key> keyFromCode(std::string_view code);
// Buttons 0-15 and 16 of the W3C standard mapping; 6 and 7 are the triggers, which the engine reads as axes.
std::optional<GamepadButton> gamepadButtonFromStandard(int index);

}  // namespace platform::web
