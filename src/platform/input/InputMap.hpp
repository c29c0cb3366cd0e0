#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/StringHash.hpp"
#include "platform/input/InputCodes.hpp"

namespace platform {

// The designer's input settings (data/input.json): named axes and named buttons, each bound to any number
// of device controls. The game asks for "Horizontal" or "Fire1" and never for a key, so rebinding is a data
// change.
//
// File format:
//   {"deadZone": 0.19,
//    "axes":    {"Horizontal": [{"keys": ["Left", "Right"]}, {"gamepadAxis": "LeftX"},
//                               {"gamepadButtons": ["DPadLeft", "DPadRight"]}]},
//    "buttons": {"Fire1": [{"key": "LeftCtrl"}, {"mouse": "Left"}, {"gamepad": "X"},
//                          {"gamepadAxis": "RightTrigger", "threshold": 0.5}]}}
// An axis binding is a pair of keys or gamepad buttons [negative, positive] giving -1, 0 or 1, or a gamepad
// axis (optionally "invert": true, and its own "deadZone"). A button binding is a key, a mouse button, a
// gamepad button, or a gamepad axis that counts as held at or beyond its threshold (default 0.5).
// Names are case-sensitive. Every problem is a LoadError naming the file, the JSON path and the reason.
class InputMap {
 public:
  enum class Device { Key, Mouse, GamepadButton, GamepadAxis };

  struct AxisBinding {
    // Key or GamepadButton: a negative/positive pair; GamepadAxis: `axis`. A side the player's own
    // bindings left empty is -1 (never from a file).
    Device device = Device::Key;
    int negative = 0;
    int positive = 0;
    int axis = 0;
    bool invert = false;
    float deadZone = 0.0f;
  };
  struct ButtonBinding {
    Device device = Device::Key;
    int code = 0;
    bool invert = false;     // gamepad axis only
    float threshold = 0.5f;  // gamepad axis only
  };
  struct Axis {
    std::string name;
    std::vector<AxisBinding> bindings;
  };
  struct Button {
    std::string name;
    std::vector<ButtonBinding> bindings;
  };

  static constexpr float kDefaultDeadZone = 0.19f;

  InputMap() = default;
  static InputMap load(const std::string& path);
  static InputMap fromJson(const nlohmann::json& document, const std::string& file);

  // Index of a named axis or button, or nothing.
  std::optional<std::size_t> axisIndex(std::string_view name) const;
  std::optional<std::size_t> buttonIndex(std::string_view name) const;
  const std::vector<Axis>& axes() const { return axes_; }
  const std::vector<Button>& buttons() const { return buttons_; }
  float deadZone() const { return deadZone_; }
  // Where the map came from, for messages.
  const std::string& file() const { return file_; }

  // The player's rebinding (InputBindings) replaces the bindings of a name it already has.
  void setButtonBindings(std::size_t button, std::vector<ButtonBinding> bindings) {
    buttons_.at(button).bindings = std::move(bindings);
  }
  void setAxisBindings(std::size_t axis, std::vector<AxisBinding> bindings) {
    axes_.at(axis).bindings = std::move(bindings);
  }

 private:
  std::string file_ = "data/input.json";
  float deadZone_ = kDefaultDeadZone;
  std::vector<Axis> axes_;
  std::vector<Button> buttons_;
  std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> axisByName_;
  std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> buttonByName_;
};

}  // namespace platform
