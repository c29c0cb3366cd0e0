/*
 * Sorts each SDL event by type and appends the matching engine events to the caller's list. Keys
 * and mouse events are translated on the spot, while gamepad events go through the shared
 * CombinedGamepad, which is given the list and the id of the pad concerned. The list of open
 * controllers and the combined gamepad change together: open adds a pad to both, close takes it
 * out of both.
 */
#include "desktop/SdlInputDevices.hpp"

#include <algorithm>
#include <string>

#include "desktop/SdlCodes.hpp"
#include "platform/core/Log.hpp"
#include "render/ReferenceFrame.hpp"

namespace platform {

namespace {

// SDL's range is lopsided: 32767 gives exactly 1, but -32768 would give slightly less than -1,
// hence the clamp.
float axisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInputDevices::SdlInputDevices(Log& log) : log_(&log) {}

// Closes the pads still plugged in, so this object has to be destroyed before SDL's controller
// subsystem is shut down.
SdlInputDevices::~SdlInputDevices() {
  for (const Controller& open : controllers_) SDL_GameControllerClose(open.controller);
}

void SdlInputDevices::open(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // Device indices shift as pads come and go, so pads are known by instance id. A second report of
  // a pad already open ends here, which keeps one handle for each pad.
  if (gamepad_.connected(id)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    log_->warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(controller);
  log_->info(std::string("Gamepad connected: ") + (name != nullptr ? name : "unnamed"));
  controllers_.push_back(Controller{controller, id});
  gamepad_.connect(id);
}

void SdlInputDevices::close(SDL_JoystickID id, std::vector<InputEvent>& out) {
  auto found = std::find_if(controllers_.begin(), controllers_.end(), [id](const Controller& c) { return c.id == id; });
  // The removal of a pad that was never opened, for instance after a failed open, changes nothing.
  if (found == controllers_.end()) return;
  log_->info("Gamepad disconnected");
  SDL_GameControllerClose(found->controller);
  controllers_.erase(found);
  // The list is passed on so that releases of buttons held on this pad reach the game with the
  // other events of the frame.
  gamepad_.disconnect(id, out);
}

void SdlInputDevices::translate(const SDL_Event& event, Vec2 windowSize, std::vector<InputEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat != 0) return;
      std::optional<Key> key = sdl::keyFromScancode(event.key.keysym.scancode);
      if (!key) return;
      out.push_back(event.type == SDL_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key));
      return;
    }
    case SDL_MOUSEMOTION:
      out.push_back(InputEvent::pointerMove(ReferenceFrame::fromWindow(
          Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), windowSize)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      std::optional<MouseButton> button = sdl::mouseButtonFromSdl(event.button.button);
      if (!button) return;
      // The move goes into the list before the press or release, since consumers read the events
      // in order.
      out.push_back(InputEvent::pointerMove(ReferenceFrame::fromWindow(
          Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), windowSize)));
      out.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(*button) : InputEvent::mouseUp(*button));
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) out.push_back(InputEvent::pointerLeave());
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; for the others, a joystick instance id.
      open(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which, out);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A button without an engine name gives an empty optional and the event is dropped.
      if (std::optional<GamepadButton> button = sdl::gamepadButtonFromSdl(event.cbutton.button)) {
        gamepad_.setButton(event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN, out);
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (std::optional<GamepadAxis> axis = sdl::gamepadAxisFromSdl(event.caxis.axis)) {
        gamepad_.setAxis(event.caxis.which, *axis, axisValue(event.caxis.value), out);
      }
      return;
    default:
      return;
  }
}

}  // namespace platform
