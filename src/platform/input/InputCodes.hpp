#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The engine's own names for keys, mouse buttons and gamepad controls. Data files (data/input.json) and
// scripted input name them by these strings; a front end translates its device codes to these enums, so
// nothing above the front end knows SDL's (or any platform's) numbering.
//
// Each list is written once as an X-macro so the enum and its name table cannot drift apart.
// The player's stored bindings (InputBindings) keep keys and gamepad buttons by their position here: a
// new name goes at the end of its list, never between others.

namespace platform {

// clang-format off
// Keyboard keys by their position on a US layout: "A" is the key labelled A whatever the layout prints.
#define LANEFIRE_KEYS(ENTRY)                                                                                           \
  ENTRY(A, "A") ENTRY(B, "B") ENTRY(C, "C") ENTRY(D, "D") ENTRY(E, "E") ENTRY(F, "F") ENTRY(G, "G")                    \
  ENTRY(H, "H") ENTRY(I, "I") ENTRY(J, "J") ENTRY(K, "K") ENTRY(L, "L") ENTRY(M, "M") ENTRY(N, "N")                    \
  ENTRY(O, "O") ENTRY(P, "P") ENTRY(Q, "Q") ENTRY(R, "R") ENTRY(S, "S") ENTRY(T, "T") ENTRY(U, "U")                    \
  ENTRY(V, "V") ENTRY(W, "W") ENTRY(X, "X") ENTRY(Y, "Y") ENTRY(Z, "Z")                                                \
  ENTRY(Digit0, "0") ENTRY(Digit1, "1") ENTRY(Digit2, "2") ENTRY(Digit3, "3") ENTRY(Digit4, "4")                       \
  ENTRY(Digit5, "5") ENTRY(Digit6, "6") ENTRY(Digit7, "7") ENTRY(Digit8, "8") ENTRY(Digit9, "9")                       \
  ENTRY(Return, "Return") ENTRY(Escape, "Escape") ENTRY(Backspace, "Backspace") ENTRY(Tab, "Tab")                      \
  ENTRY(Space, "Space") ENTRY(Minus, "Minus") ENTRY(Equals, "Equals") ENTRY(LeftBracket, "LeftBracket")                \
  ENTRY(RightBracket, "RightBracket") ENTRY(Backslash, "Backslash") ENTRY(Semicolon, "Semicolon")                      \
  ENTRY(Quote, "Quote") ENTRY(Backquote, "Backquote") ENTRY(Comma, "Comma") ENTRY(Period, "Period")                    \
  ENTRY(Slash, "Slash") ENTRY(CapsLock, "CapsLock")                                                                    \
  ENTRY(F1, "F1") ENTRY(F2, "F2") ENTRY(F3, "F3") ENTRY(F4, "F4") ENTRY(F5, "F5") ENTRY(F6, "F6")                      \
  ENTRY(F7, "F7") ENTRY(F8, "F8") ENTRY(F9, "F9") ENTRY(F10, "F10") ENTRY(F11, "F11") ENTRY(F12, "F12")                \
  ENTRY(Insert, "Insert") ENTRY(Delete, "Delete") ENTRY(Home, "Home") ENTRY(End, "End")                                \
  ENTRY(PageUp, "PageUp") ENTRY(PageDown, "PageDown")                                                                  \
  ENTRY(Left, "Left") ENTRY(Right, "Right") ENTRY(Up, "Up") ENTRY(Down, "Down")                                        \
  ENTRY(Keypad0, "Keypad0") ENTRY(Keypad1, "Keypad1") ENTRY(Keypad2, "Keypad2") ENTRY(Keypad3, "Keypad3")              \
  ENTRY(Keypad4, "Keypad4") ENTRY(Keypad5, "Keypad5") ENTRY(Keypad6, "Keypad6") ENTRY(Keypad7, "Keypad7")              \
  ENTRY(Keypad8, "Keypad8") ENTRY(Keypad9, "Keypad9") ENTRY(KeypadEnter, "KeypadEnter")                                \
  ENTRY(KeypadPlus, "KeypadPlus") ENTRY(KeypadMinus, "KeypadMinus") ENTRY(KeypadMultiply, "KeypadMultiply")            \
  ENTRY(KeypadDivide, "KeypadDivide") ENTRY(KeypadPeriod, "KeypadPeriod")                                              \
  ENTRY(LeftCtrl, "LeftCtrl") ENTRY(LeftShift, "LeftShift") ENTRY(LeftAlt, "LeftAlt") ENTRY(LeftMeta, "LeftMeta")      \
  ENTRY(RightCtrl, "RightCtrl") ENTRY(RightShift, "RightShift") ENTRY(RightAlt, "RightAlt")                            \
  ENTRY(RightMeta, "RightMeta")

#define LANEFIRE_MOUSE_BUTTONS(ENTRY)                                                                                  \
  ENTRY(Left, "Left") ENTRY(Right, "Right") ENTRY(Middle, "Middle") ENTRY(X1, "X1") ENTRY(X2, "X2")

// Gamepad buttons by position (the bottom face button is "A" whatever the pad prints on it).
#define LANEFIRE_GAMEPAD_BUTTONS(ENTRY)                                                                                \
  ENTRY(A, "A") ENTRY(B, "B") ENTRY(X, "X") ENTRY(Y, "Y") ENTRY(Back, "Back") ENTRY(Guide, "Guide")                    \
  ENTRY(Start, "Start") ENTRY(LeftStick, "LeftStick") ENTRY(RightStick, "RightStick")                                  \
  ENTRY(LeftShoulder, "LeftShoulder") ENTRY(RightShoulder, "RightShoulder")                                            \
  ENTRY(DPadUp, "DPadUp") ENTRY(DPadDown, "DPadDown") ENTRY(DPadLeft, "DPadLeft") ENTRY(DPadRight, "DPadRight")

// Gamepad axes in [-1, 1] as pads report them: sticks are positive to the right and *down*; triggers go
// from 0 (released) to 1.
#define LANEFIRE_GAMEPAD_AXES(ENTRY)                                                                                   \
  ENTRY(LeftX, "LeftX") ENTRY(LeftY, "LeftY") ENTRY(RightX, "RightX") ENTRY(RightY, "RightY")                          \
  ENTRY(LeftTrigger, "LeftTrigger") ENTRY(RightTrigger, "RightTrigger")
// clang-format on

#define LANEFIRE_ENUM_ENTRY(id, name) id,

enum class Key : std::uint8_t { LANEFIRE_KEYS(LANEFIRE_ENUM_ENTRY) Count };
enum class MouseButton : std::uint8_t { LANEFIRE_MOUSE_BUTTONS(LANEFIRE_ENUM_ENTRY) Count };
enum class GamepadButton : std::uint8_t { LANEFIRE_GAMEPAD_BUTTONS(LANEFIRE_ENUM_ENTRY) Count };
enum class GamepadAxis : std::uint8_t { LANEFIRE_GAMEPAD_AXES(LANEFIRE_ENUM_ENTRY) Count };

#undef LANEFIRE_ENUM_ENTRY

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
inline constexpr std::size_t kMouseButtonCount = static_cast<std::size_t>(MouseButton::Count);
inline constexpr std::size_t kGamepadButtonCount = static_cast<std::size_t>(GamepadButton::Count);
inline constexpr std::size_t kGamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);

std::string_view keyName(Key key);
std::string_view mouseButtonName(MouseButton button);
std::string_view gamepadButtonName(GamepadButton button);
std::string_view gamepadAxisName(GamepadAxis axis);

// Exact, case-sensitive names; nothing for a name that is not in the list.
std::optional<Key> parseKey(std::string_view name);
std::optional<MouseButton> parseMouseButton(std::string_view name);
std::optional<GamepadButton> parseGamepadButton(std::string_view name);
std::optional<GamepadAxis> parseGamepadAxis(std::string_view name);

}  // namespace platform
