#pragma once

#include <string>

#include "platform/core/Math.hpp"
#include "platform/input/InputCodes.hpp"

namespace platform {

// One raw input event, as a front end (the desktop's device events, the headless runner's scripted
// timeline) hands it to Input between frames. Events wait in Input's queue and are applied in order in the
// next input phase, so a key that goes down and up between two frames still counts as pressed in that frame.
//
// Pointer positions are in the interface's reference frame: 1280 × 720, origin at the bottom left, y up.
struct InputEvent {
  enum class Type {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    PointerMove,
    // The pointer left the window (or there is none): nothing is under it.
    PointerLeave,
    GamepadDown,
    GamepadUp,
    GamepadAxis,
    // Scripted input by the map's names: a button held or released, an axis set to a value that stays.
    Button,
    Axis,
    // Everything held is released, with the went-up edges (the window lost the focus).
    ReleaseAll,
  };

  Type type = Type::KeyDown;
  // The Key, MouseButton, GamepadButton or GamepadAxis, as its integer value.
  int code = 0;
  // GamepadAxis and Axis: the value; Button: 1 for down, 0 for up.
  float value = 0.0f;
  // PointerMove: the new position.
  Vec2 point{0.0f};
  // Button and Axis: the name in the input map.
  std::string name;

  static InputEvent keyDown(Key key) { return {Type::KeyDown, static_cast<int>(key), 0.0f, {}, {}}; }
  static InputEvent keyUp(Key key) { return {Type::KeyUp, static_cast<int>(key), 0.0f, {}, {}}; }
  static InputEvent mouseDown(MouseButton button) { return {Type::MouseDown, static_cast<int>(button), 0.0f, {}, {}}; }
  static InputEvent mouseUp(MouseButton button) { return {Type::MouseUp, static_cast<int>(button), 0.0f, {}, {}}; }
  static InputEvent pointerMove(Vec2 point) { return {Type::PointerMove, 0, 0.0f, point, {}}; }
  static InputEvent pointerLeave() { return {Type::PointerLeave, 0, 0.0f, {}, {}}; }
  static InputEvent gamepadDown(GamepadButton button) {
    return {Type::GamepadDown, static_cast<int>(button), 0.0f, {}, {}};
  }
  static InputEvent gamepadUp(GamepadButton button) {
    return {Type::GamepadUp, static_cast<int>(button), 0.0f, {}, {}};
  }
  static InputEvent gamepadAxis(GamepadAxis axis, float value) {
    return {Type::GamepadAxis, static_cast<int>(axis), value, {}, {}};
  }
  static InputEvent button(std::string name, bool down) {
    return {Type::Button, 0, down ? 1.0f : 0.0f, {}, std::move(name)};
  }
  static InputEvent axis(std::string name, float value) { return {Type::Axis, 0, value, {}, std::move(name)}; }
  static InputEvent releaseAll() { return {Type::ReleaseAll, 0, 0.0f, {}, {}}; }
};

}  // namespace platform
