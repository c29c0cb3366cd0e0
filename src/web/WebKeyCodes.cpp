/*
 * Translates the browser's key codes and standard gamepad button numbers into the engine's enums,
 * with functions that keep no state. A key code is first tried against the regular name patterns,
 * where its letter or number gives the Key by arithmetic; what matches no pattern is searched for
 * in a constant table. Gamepad buttons go through a switch. Both lookups answer nullopt for what
 * they do not know, so a caller must test the result before using it.
 */
#include "web/WebKeyCodes.hpp"

#include <array>
#include <utility>

namespace platform::web {

namespace {

// The codes that are not a letter, a digit, a function key or a keypad digit, which follow from their names.
constexpr std::array<std::pair<std::string_view, Key>, 41> kNamedCodes = {{
    {"Enter", Key::Return},
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Space", Key::Space},
    {"Minus", Key::Minus},
    {"Equal", Key::Equals},
    {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket},
    {"Backslash", Key::Backslash},
    {"Semicolon", Key::Semicolon},
    {"Quote", Key::Quote},
    {"Backquote", Key::Backquote},
    {"Comma", Key::Comma},
    {"Period", Key::Period},
    {"Slash", Key::Slash},
    {"CapsLock", Key::CapsLock},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"NumpadEnter", Key::KeypadEnter},
    {"NumpadAdd", Key::KeypadPlus},
    {"NumpadSubtract", Key::KeypadMinus},
    {"NumpadMultiply", Key::KeypadMultiply},
    {"NumpadDivide", Key::KeypadDivide},
    {"NumpadDecimal", Key::KeypadPeriod},
    {"ControlLeft", Key::LeftCtrl},
    {"ShiftLeft", Key::LeftShift},
    {"AltLeft", Key::LeftAlt},
    {"MetaLeft", Key::LeftMeta},
    {"ControlRight", Key::RightCtrl},
    {"ShiftRight", Key::RightShift},
    {"AltRight", Key::RightAlt},
    {"MetaRight", Key::RightMeta},
}};

// Relies on Key listing each run of letters, digits, keypad digits and function keys consecutively
// and in ascending order: Key::A plus 2 has to be Key::C. The range is not checked here, so
// callers pass at most 25, 9, 9 and 11.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Key> keyFromCode(std::string_view code) {
  // The length is tested first, which keeps code[3] in bounds for short or empty codes.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return offset(Key::A, code[3] - 'A');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && isDigit(code[5])) return offset(Key::Digit0, code[5] - '0');
  // "Numpad7" gives Keypad0 + 7; longer names such as "NumpadEnter" fail the length test and reach
  // the table.
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && isDigit(code[6])) {
    return offset(Key::Keypad0, code[6] - '0');
  }
  // "F12" reads as 1 * 10 + 2 = 12 and gives F1 + 11, while "F13" and "F0" give nullopt.
  if ((code.size() == 2 || code.size() == 3) && code[0] == 'F' && isDigit(code[1])) {
    int number = code[1] - '0';
    if (code.size() == 3) {
      if (!isDigit(code[2])) return std::nullopt;
      number = number * 10 + (code[2] - '0');
    }
    if (number >= 1 && number <= 12) return offset(Key::F1, number - 1);
    return std::nullopt;
  }
  for (const auto& [name, key] : kNamedCodes) {
    if (name == code) return key;
  }
  return std::nullopt;
}

std::optional<GamepadButton> gamepadButtonFromStandard(int index) {
  switch (index) {
    case 0:
      return GamepadButton::A;
    case 1:
      return GamepadButton::B;
    case 2:
      return GamepadButton::X;
    case 3:
      return GamepadButton::Y;
    case 4:
      return GamepadButton::LeftShoulder;
    case 5:
      return GamepadButton::RightShoulder;
    case 8:
      return GamepadButton::Back;
    case 9:
      return GamepadButton::Start;
    case 10:
      return GamepadButton::LeftStick;
    case 11:
      return GamepadButton::RightStick;
    case 12:
      return GamepadButton::DPadUp;
    case 13:
      return GamepadButton::DPadDown;
    case 14:
      return GamepadButton::DPadLeft;
    case 15:
      return GamepadButton::DPadRight;
    case 16:
      return GamepadButton::Guide;
    default:
      return std::nullopt;
  }
}

}  // namespace platform::web
