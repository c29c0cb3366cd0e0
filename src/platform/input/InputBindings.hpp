#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputMap.hpp"

namespace platform {

class Log;
class SettingsStore;

// The player's own bindings over the designer's input map (data/input.json stays the default set).
//
// Each named button is an action ("Fire1"), and so is each side of each axis ("Horizontal-" is its
// negative side, "Horizontal+" its positive one). An action has three slots: two keys and one gamepad
// button, which start as the first two keys and the first gamepad button the data gives it (for an axis,
// the sides of its first two key pairs and of its first gamepad button pair). Everything else the data
// binds (mouse buttons, sticks, triggers, keys past the second) stays as it is, except that a key or pad
// button an action has in a slot is taken from the other actions' extra bindings.
//
// Contract:
// - bind() puts a code in a slot; an action that had it in a slot gets the slot's old code instead (a swap,
//   reported), any further one loses it. The same action's other slot swaps silently.
// - The store holds only the slots that differ from the data, as ints under `bind.<action>.0`, `.1` (key
//   codes) and `.pad` (a gamepad button code); -1 is an empty slot. An absent key is the data's binding, so
//   a settings file from before rebinding existed plays as it did. A stored value that is no code is
//   ignored with a warning naming the key.
// - Codes are the positions in InputCodes' lists, which is why those lists only ever grow at the end.
class InputBindings {
 public:
  static constexpr int kNone = -1;
  static constexpr std::size_t kKeySlots = 2;
  static constexpr std::size_t kPadSlot = 2;
  static constexpr std::size_t kSlots = 3;

  struct Swap {
    std::string action;
    std::size_t slot = 0;
    // What that action has now in the slot: the bound action's code from before, or kNone.
    int code = kNone;
  };

  explicit InputBindings(InputMap defaults);

  // The data's map with the stored slots over it; the data's map itself when none is stored.
  static InputMap stored(const InputMap& defaults, const SettingsStore& settings, Log& log);

  bool hasAction(std::string_view action) const { return find(action) != nullptr; }
  std::vector<std::string> actions() const;
  // kNone for an empty slot or an unknown action.
  int code(std::string_view action, std::size_t slot) const;
  // Puts `code` (a Key in a key slot, a GamepadButton in the pad slot) into the slot.
  std::optional<Swap> bind(std::string_view action, std::size_t slot, int code);
  void reset();

  // False when the store holds no slot.
  bool load(const SettingsStore& settings, Log& log);
  // Writes the slots that differ from the data and deletes the keys of those that do not.
  void store(SettingsStore& settings) const;
  static std::string settingKey(std::string_view action, std::size_t slot);

  // The map to play with.
  InputMap map() const;

  // "LEFT", "SPACE", "KP 4", "D-LEFT" (a pad slot); "-" for an empty slot.
  static std::string slotText(std::size_t slot, int code);

 private:
  struct Action {
    std::string name;
    std::size_t index = 0;  // in the map's buttons or axes
    bool axis = false;
    bool positive = false;
    std::array<int, kSlots> slots{kNone, kNone, kNone};
    std::array<int, kSlots> defaults{kNone, kNone, kNone};
  };

  const Action* find(std::string_view action) const;
  Action* find(std::string_view action);
  // Whether an action other than `self` holds the code in its slot of that kind.
  bool heldElsewhere(const Action& self, bool pad, int code) const;
  int keptExtra(const Action& self, bool pad, int code) const;

  InputMap defaults_;
  std::vector<Action> actions_;
};

}  // namespace platform
