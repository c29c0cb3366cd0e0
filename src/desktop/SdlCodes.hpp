#pragma once

#include <SDL.h>

#include <optional>

#include "platform/input/InputCodes.hpp"

// SDL's numbering of keys, mouse buttons and game controller controls translated to the engine's own
// (see InputCodes.hpp); nothing for what the engine has no name for. Keys go by scancode, the key's place on
// the keyboard, so "A" is the same key on every layout as the input map expects.
namespace platform::sdl {

std::optional<Key> keyFromScancode(SDL_Scancode scancode);
std::optional<MouseButton> mouseButtonFromSdl(Uint8 button);
std::optional<GamepadButton> gamepadButtonFromSdl(Uint8 button);
std::optional<GamepadAxis> gamepadAxisFromSdl(Uint8 axis);

}  // namespace platform::sdl
