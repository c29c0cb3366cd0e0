/*
 * Translates control codes to their text names and back, with one name table per enum. Each table
 * is expanded from the same list macro as its enum, so an enumerator's integer value is also its
 * position in the table. Naming a value is therefore an index, and parsing a name is a scan whose
 * position is cast back to the enum.
 */
#include "platform/input/InputCodes.hpp"

#include <array>

namespace platform {

namespace {

#define LANEFIRE_NAME_ENTRY(id, name) std::string_view(name),

constexpr std::array kKeyNames{LANEFIRE_KEYS(LANEFIRE_NAME_ENTRY)};
constexpr std::array kMouseButtonNames{LANEFIRE_MOUSE_BUTTONS(LANEFIRE_NAME_ENTRY)};
constexpr std::array kGamepadButtonNames{LANEFIRE_GAMEPAD_BUTTONS(LANEFIRE_NAME_ENTRY)};
constexpr std::array kGamepadAxisNames{LANEFIRE_GAMEPAD_AXES(LANEFIRE_NAME_ENTRY)};

#undef LANEFIRE_NAME_ENTRY

// nameOf() indexes by enum value, so a table and its enum must have the same length; a mismatch
// stops the build.
static_assert(kKeyNames.size() == kKeyCount);
static_assert(kMouseButtonNames.size() == kMouseButtonCount);
static_assert(kGamepadButtonNames.size() == kGamepadButtonCount);
static_assert(kGamepadAxisNames.size() == kGamepadAxisCount);

// The lists are short (under a hundred names) and parsed only while data files load or a script names a
// key, so a scan is enough.
template <class E, std::size_t N>
std::optional<E> parse(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    // Whole names only: "Digit1" finds nothing, while "1" gives Key::Digit1.
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, E value) {
  auto index = static_cast<std::size_t>(value);
  // Count names no control: MouseButton::Count is 5 in a table of 5, so it gives "?" instead of
  // reading past the end.
  return index < N ? names[index] : std::string_view("?");
}

}  // namespace

std::string_view keyName(Key key) { return nameOf(kKeyNames, key); }
std::string_view mouseButtonName(MouseButton button) { return nameOf(kMouseButtonNames, button); }
std::string_view gamepadButtonName(GamepadButton button) { return nameOf(kGamepadButtonNames, button); }
std::string_view gamepadAxisName(GamepadAxis axis) { return nameOf(kGamepadAxisNames, axis); }

std::optional<Key> parseKey(std::string_view name) { return parse<Key>(kKeyNames, name); }
std::optional<MouseButton> parseMouseButton(std::string_view name) {
  return parse<MouseButton>(kMouseButtonNames, name);
}
std::optional<GamepadButton> parseGamepadButton(std::string_view name) {
  return parse<GamepadButton>(kGamepadButtonNames, name);
}
std::optional<GamepadAxis> parseGamepadAxis(std::string_view name) {
  return parse<GamepadAxis>(kGamepadAxisNames, name);
}

}  // namespace platform
