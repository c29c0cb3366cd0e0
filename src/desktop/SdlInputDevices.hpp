#pragma once

#include <SDL.h>

#include <vector>

#include "platform/input/InputEvent.hpp"
#include "render/CombinedGamepad.hpp"

namespace platform {

class Log;

// Turns SDL's keyboard, mouse and game controller events into the engine's input events, and keeps the
// game controllers open as they come and go.
// - Keys by scancode; key repeats are not new presses and are dropped. Mouse positions become points of the
//   interface's reference frame; a press or release first moves the pointer to where it happened, so the
//   interface's click lands there; the pointer leaving the window is a PointerLeave.
// - Every game controller SDL knows is opened when it is plugged in (those present at start-up included) and
//   closed when it goes. All of them together act as one gamepad (CombinedGamepad), so a pad unplugged with
//   a button held releases it and one pad cannot release another's button.
class SdlInputDevices {
 public:
  explicit SdlInputDevices(Log& log);
  ~SdlInputDevices();
  SdlInputDevices(const SdlInputDevices&) = delete;
  SdlInputDevices& operator=(const SdlInputDevices&) = delete;

  // Appends what one SDL event means for the game; `windowSize` is the window's size in SDL's window
  // coordinates. Events the game has no use for add nothing.
  void translate(const SDL_Event& event, Vec2 windowSize, std::vector<InputEvent>& out);

  std::size_t gamepadCount() const { return controllers_.size(); }

 private:
  struct Controller {
    SDL_GameController* controller;
    SDL_JoystickID id;
  };
  void open(int deviceIndex);
  void close(SDL_JoystickID id, std::vector<InputEvent>& out);

  Log* log_;
  std::vector<Controller> controllers_;
  CombinedGamepad gamepad_;
};

}  // namespace platform
