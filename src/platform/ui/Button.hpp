#pragma once

#include <cstdint>
#include <string>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/Selectable.hpp"

namespace platform {

class GameObject;

// The designer's argument of a button's message: none, a whole number or a float. In data files it is
// null (or left out), {"int": -1} or {"float": 0.5}: one value that names its own kind, so the kind and the
// value cannot disagree.
struct ButtonArgument {
  MessageArg::Kind kind = MessageArg::Kind::None;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;

  MessageArg toMessageArg() const;
  bool operator==(const ButtonArgument&) const = default;
};

template <>
struct FieldCodec<ButtonArgument> {
  static void read(const Json& value, ButtonArgument& out, LoadContext& context);
  static Json write(const ButtonArgument& value);
  static void remap(ButtonArgument&, const CloneMap&) {}
};

// An interface button. Its press sends the designer's named message, with its argument, to the target
// object (its own object when no target is set), receiver required: a message nobody receives writes the
// dispatch error. The game's on-screen move buttons are Buttons with "ChangeLane" and {"int": 1}; a pause
// button bound to Pause(bool) carries {"int": 1}.
//
// A target that was set and has since been destroyed is an error of its own, not a send to the button.
// A button with no message can be pressed and does nothing.
class Button final : public Selectable {
 public:
  static const TypeInfo& typeInfo();

  std::string message;
  ButtonArgument argument;
  Ref<GameObject> target;

  bool press() override;
  // Presses taken since the button was created (shown in the state dump).
  std::int32_t presses() const { return presses_; }

 private:
  std::int32_t presses_ = 0;
};

}  // namespace platform
