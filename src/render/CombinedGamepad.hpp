#pragma once

#include <array>
#include <vector>

#include "platform/input/InputCodes.hpp"
#include "platform/input/InputEvent.hpp"

namespace platform {

// Several connected gamepads acting as the one gamepad the input map reads: a button is held while any pad
// holds it, an axis reads the pad that pushes it furthest (the earlier-connected pad on a tie). Each change
// of a pad yields the engine's events for what changed in the combined state, and nothing when it did not,
// so one pad never releases another's button and a pad that goes away lets go of what it held.
class CombinedGamepad {
 public:
  using PadId = int;

  // A pad that is already known is left as it is.
  void connect(PadId pad);
  void disconnect(PadId pad, std::vector<InputEvent>& out);
  // Changes of a pad that is not connected are ignored.
  void setButton(PadId pad, GamepadButton button, bool held, std::vector<InputEvent>& out);
  void setAxis(PadId pad, GamepadAxis axis, float value, std::vector<InputEvent>& out);

  bool connected(PadId pad) const;
  std::size_t padCount() const { return pads_.size(); }

 private:
  struct Pad {
    PadId id;
    std::array<bool, kGamepadButtonCount> buttons{};
    std::array<float, kGamepadAxisCount> axes{};
  };
  Pad* find(PadId pad);
  void combine(std::vector<InputEvent>& out);

  std::vector<Pad> pads_;
  std::array<bool, kGamepadButtonCount> buttons_{};
  std::array<float, kGamepadAxisCount> axes_{};
};

}  // namespace platform
