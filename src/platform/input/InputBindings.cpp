/*
 * Lays a player's chosen keys and gamepad buttons over a default input map and leaves the defaults
 * as they are. The constructor flattens the map into a list of actions; load, bind and reset then
 * alter slots in that list, and map() builds a playable map from the slots and the defaults
 * together. The constructor and map() must agree on the order of the list, negative side before
 * positive, because map() walks it by position. store() writes differences, so a later load over
 * the same defaults brings the slots back.
 */
#include "platform/input/InputBindings.hpp"

#include <cctype>
#include <iterator>
#include <limits>
#include <string_view>

#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"

namespace platform {

namespace {

using Device = InputMap::Device;

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool validCode(std::size_t slot, int code) {
  if (code == InputBindings::kNone) return true;
  const std::size_t count = slot == InputBindings::kPadSlot ? kGamepadButtonCount : kKeyCount;
  return code >= 0 && static_cast<std::size_t>(code) < count;
}

}  // namespace

InputBindings::InputBindings(InputMap defaults) : defaults_(std::move(defaults)) {
  for (std::size_t b = 0; b < defaults_.buttons().size(); ++b) {
    const InputMap::Button& button = defaults_.buttons()[b];
    Action action{button.name, b, false, false};
    std::size_t keys = 0;
    bool pad = false;
    for (const InputMap::ButtonBinding& binding : button.bindings) {
      // A third key gets no slot and stays in defaults_, where map() picks it up: keys Space,
      // Return, F give slots Space and Return, with F as an extra.
      if (binding.device == Device::Key && keys < kKeySlots) action.defaults[keys++] = binding.code;
      if (binding.device == Device::GamepadButton && !pad) {
        pad = true;
        action.defaults[kPadSlot] = binding.code;
      }
    }
    action.slots = action.defaults;
    actions_.push_back(std::move(action));
  }
  for (std::size_t a = 0; a < defaults_.axes().size(); ++a) {
    const InputMap::Axis& axis = defaults_.axes()[a];
    for (bool positive : {false, true}) {
      Action action{axis.name + (positive ? "+" : "-"), a, true, positive};
      std::size_t keys = 0;
      bool pad = false;
      for (const InputMap::AxisBinding& binding : axis.bindings) {
        const int side = positive ? binding.positive : binding.negative;
        // Both sides of a pair land in the same slot number of their own actions. Pairs Left/Right
        // and A/D give the negative action Left and A, the positive one Right and D.
        if (binding.device == Device::Key && keys < kKeySlots) action.defaults[keys++] = side;
        if (binding.device == Device::GamepadButton && !pad) {
          pad = true;
          action.defaults[kPadSlot] = side;
        }
      }
      action.slots = action.defaults;
      actions_.push_back(std::move(action));
    }
  }
}

InputMap InputBindings::stored(const InputMap& defaults, const SettingsStore& settings, Log& log) {
  InputBindings bindings(defaults);
  // Returning the defaults is not the same as calling map() here: map() drops an extra key that
  // another action has in a slot, even when nothing was rebound.
  if (!bindings.load(settings, log)) return defaults;
  return bindings.map();
}

std::vector<std::string> InputBindings::actions() const {
  std::vector<std::string> names;
  for (const Action& action : actions_) names.push_back(action.name);
  return names;
}

const InputBindings::Action* InputBindings::find(std::string_view action) const {
  for (const Action& candidate : actions_) {
    if (candidate.name == action) return &candidate;
  }
  return nullptr;
}

InputBindings::Action* InputBindings::find(std::string_view action) {
  return const_cast<Action*>(static_cast<const InputBindings*>(this)->find(action));
}

int InputBindings::code(std::string_view action, std::size_t slot) const {
  const Action* found = find(action);
  return found != nullptr && slot < kSlots ? found->slots[slot] : kNone;
}

std::optional<InputBindings::Swap> InputBindings::bind(std::string_view action, std::size_t slot, int code) {
  Action* self = find(action);
  if (self == nullptr || slot >= kSlots || !validCode(slot, code)) return std::nullopt;
  const int old = self->slots[slot];
  if (old == code) return std::nullopt;
  const bool pad = slot == kPadSlot;
  // 1 - slot turns 0 into 1 and 1 into 0; the pad slot must stay out, since 1 - 2 wraps around in
  // an unsigned type. With Left and A in the slots, putting A in slot 0 leaves A and Left.
  if (!pad && self->slots[1 - slot] == code) self->slots[1 - slot] = old;
  self->slots[slot] = code;
  std::optional<Swap> swap;
  // Clearing a slot ends here, or the loop would match the empty slots of other actions and hand
  // them the old code.
  if (code == kNone) return swap;
  for (Action& other : actions_) {
    if (&other == self) continue;
    // Key and gamepad codes overlap (0 is A in both lists), so the search keeps to slots of one
    // kind.
    for (std::size_t s = pad ? kPadSlot : 0; s < (pad ? kSlots : kKeySlots); ++s) {
      if (other.slots[s] != code) continue;
      // The first holder takes the old code; a second one (the data may bind a key twice) only lets go.
      other.slots[s] = swap ? kNone : old;
      // Set after the slot is written, since an engaged swap marks the old code as given away. If
      // Jump and then Menu hold Return and Fire1 trades Space for it, Jump gets Space, Menu gets
      // kNone and the result names Jump.
      if (!swap) swap = Swap{other.name, s, old};
    }
  }
  return swap;
}

void InputBindings::reset() {
  for (Action& action : actions_) action.slots = action.defaults;
}

std::string InputBindings::settingKey(std::string_view action, std::size_t slot) {
  return "bind." + std::string(action) + "." + (slot == kPadSlot ? std::string("pad") : std::to_string(slot));
}

// Values go straight into the slots, not through bind(), whose swaps would shift codes between
// actions while others are still being read. A slot without a stored value keeps what it has now,
// so call reset() first if bindings were changed.
bool InputBindings::load(const SettingsStore& settings, Log& log) {
  bool any = false;
  // -1 is a real stored value, an emptied slot, so absence needs a number outside the codes.
  constexpr std::int32_t kAbsent = std::numeric_limits<std::int32_t>::min();
  for (Action& action : actions_) {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      const std::string key = settingKey(action.name, slot);
      const std::int32_t value = settings.getInt(key, kAbsent);
      if (value == kAbsent) continue;
      if (!validCode(slot, value)) {
        log.warning("Settings: \"" + key + "\" holds " + std::to_string(value) + ", which is no " +
                    (slot == kPadSlot ? "gamepad button" : "key") + "; the data's binding stays");
        continue;
      }
      action.slots[slot] = value;
      any = true;
    }
  }
  return any;
}

void InputBindings::store(SettingsStore& settings) const {
  for (const Action& action : actions_) {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      const std::string key = settingKey(action.name, slot);
      if (action.slots[slot] != action.defaults[slot]) {
        // An emptied slot is written as -1; leaving the key out would bring the default back on
        // the next load.
        settings.setInt(key, action.slots[slot]);
      } else if (settings.hasKey(key)) {
        settings.deleteKey(key);
      }
    }
  }
}

bool InputBindings::heldElsewhere(const Action& self, bool pad, int code) const {
  for (const Action& other : actions_) {
    if (&other == &self) continue;
    for (std::size_t s = pad ? kPadSlot : 0; s < (pad ? kSlots : kKeySlots); ++s) {
      if (other.slots[s] == code) return true;
    }
  }
  return false;
}

int InputBindings::keptExtra(const Action& self, bool pad, int code) const {
  return heldElsewhere(self, pad, code) ? kNone : code;
}

InputMap InputBindings::map() const {
  InputMap map = defaults_;
  // Actions are listed buttons first, then each axis's negative and positive side.
  std::size_t at = 0;
  for (std::size_t b = 0; b < defaults_.buttons().size(); ++b, ++at) {
    const Action& action = actions_[at];
    std::vector<InputMap::ButtonBinding> bindings;
    std::size_t keys = 0;
    bool pad = false;
    auto slot = [&](std::size_t s, Device device) {
      if (action.slots[s] != kNone) bindings.push_back({device, action.slots[s], false, 0.5f});
    };
    // Going through the defaults in order keeps each binding's place: Space, mouse Left, Return
    // with slot 0 changed to F becomes F, mouse Left, Return.
    for (const InputMap::ButtonBinding& binding : defaults_.buttons()[b].bindings) {
      if (binding.device == Device::Key) {
        if (keys < kKeySlots) {
          slot(keys++, Device::Key);
        } else if (keptExtra(action, false, binding.code) != kNone) {
          bindings.push_back(binding);
        }
      } else if (binding.device == Device::GamepadButton) {
        if (!pad) {
          pad = true;
          slot(kPadSlot, Device::GamepadButton);
        } else if (keptExtra(action, true, binding.code) != kNone) {
          bindings.push_back(binding);
        }
      } else {
        bindings.push_back(binding);
      }
    }
    // Slots the data had no binding for are added at the end: with one default key, a player's
    // second key comes in here.
    for (; keys < kKeySlots; ++keys) slot(keys, Device::Key);
    if (!pad) slot(kPadSlot, Device::GamepadButton);
    map.setButtonBindings(b, std::move(bindings));
  }
  for (std::size_t a = 0; a < defaults_.axes().size(); ++a, at += 2) {
    const Action& negative = actions_[at];
    const Action& positive = actions_[at + 1];
    std::vector<InputMap::AxisBinding> bindings;
    auto pair = [&](Device device, int low, int high) {
      // One empty side is allowed, and the pair then carries kNone on that side; the binding is
      // left out when both are empty.
      if (low == kNone && high == kNone) return;
      InputMap::AxisBinding binding;
      binding.device = device;
      binding.negative = low;
      binding.positive = high;
      bindings.push_back(binding);
    };
    std::size_t keys = 0;
    bool pad = false;
    for (const InputMap::AxisBinding& binding : defaults_.axes()[a].bindings) {
      if (binding.device == Device::Key) {
        if (keys < kKeySlots) {
          pair(Device::Key, negative.slots[keys], positive.slots[keys]);
          ++keys;
        } else {
          // Each side is judged alone, so losing the negative key to another action leaves the
          // positive one bound.
          pair(Device::Key, keptExtra(negative, false, binding.negative), keptExtra(positive, false, binding.positive));
        }
      } else if (binding.device == Device::GamepadButton) {
        if (!pad) {
          pad = true;
          pair(Device::GamepadButton, negative.slots[kPadSlot], positive.slots[kPadSlot]);
        } else {
          pair(Device::GamepadButton, keptExtra(negative, true, binding.negative),
               keptExtra(positive, true, binding.positive));
        }
      } else {
        bindings.push_back(binding);
      }
    }
    for (; keys < kKeySlots; ++keys) pair(Device::Key, negative.slots[keys], positive.slots[keys]);
    if (!pad) pair(Device::GamepadButton, negative.slots[kPadSlot], positive.slots[kPadSlot]);
    map.setAxisBindings(a, std::move(bindings));
  }
  return map;
}

std::string InputBindings::slotText(std::size_t slot, int code) {
  // kNone passes validCode, so it is tested as well; otherwise a pad slot would index the name
  // table with -1.
  if (!validCode(slot, code) || code == kNone) return "-";
  if (slot == kPadSlot) {
    // Short enough for a slot button; the column says GAMEPAD.
    static constexpr std::string_view kPadNames[] = {"A",          "B",     "X",       "Y",       "BACK",
                                                     "GUIDE",      "START", "L-STICK", "R-STICK", "L-SHOULDER",
                                                     "R-SHOULDER", "D-UP",  "D-DOWN",  "D-LEFT",  "D-RIGHT"};
    static_assert(std::size(kPadNames) == kGamepadButtonCount);
    return std::string(kPadNames[code]);
  }
  std::string name(keyName(static_cast<Key>(code)));
  constexpr std::string_view kKeypad = "Keypad";
  // Runs before upper(), as the prefix is matched in mixed case: KeypadEnter becomes KP Enter,
  // then KP ENTER.
  if (name.rfind(kKeypad, 0) == 0) name = "KP " + name.substr(kKeypad.size());
  return upper(name);
}

}  // namespace platform
