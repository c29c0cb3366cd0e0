/*
 * Turns a press into a message to a game object, and converts the message's argument between JSON,
 * its stored form and the form that is sent. Data files fill the message, argument and target
 * through the field table; press() reads them only when the button is pressed, so a change made in
 * between takes effect on the next press.
 */
#include "platform/ui/Button.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace platform {

MessageArg ButtonArgument::toMessageArg() const {
  switch (kind) {
    case MessageArg::Kind::Int:
      return MessageArg(intValue);
    case MessageArg::Kind::Float:
      return MessageArg(floatValue);
    default:
      return MessageArg();
  }
}

void FieldCodec<ButtonArgument>::read(const Json& value, ButtonArgument& out, LoadContext& context) {
  if (value.is_null()) {
    out = {};
    return;
  }
  // Exactly one key is allowed, so an object with both "int" and "float" is refused, and the else
  // branch below can take "float" for granted. The code after this check relies on fail() not
  // returning.
  if (!value.is_object() || value.size() != 1 || (!value.contains("int") && !value.contains("float"))) {
    context.fail("expected null, {\"int\": n} or {\"float\": x}, found " + jsonKindName(value));
  }
  // Filled locally and assigned at the end, so a read that fails part way leaves the caller's
  // value as it was.
  ButtonArgument argument;
  if (value.contains("int")) {
    PathSegment segment(context, "int");
    argument.kind = MessageArg::Kind::Int;
    FieldCodec<std::int32_t>::read(value["int"], argument.intValue, context);
  } else {
    PathSegment segment(context, "float");
    argument.kind = MessageArg::Kind::Float;
    argument.floatValue = readFloat(value["float"], context);
  }
  out = argument;
}

Json FieldCodec<ButtonArgument>::write(const ButtonArgument& value) {
  switch (value.kind) {
    case MessageArg::Kind::Int:
      return Json{{"int", value.intValue}};
    case MessageArg::Kind::Float:
      return Json{{"float", floatJson(value.floatValue)}};
    default:
      return nullptr;
  }
}

const TypeInfo& Button::typeInfo() {
  static const TypeInfo info = describe<Button>("Button")
                                   .field<bool>("interactable", &Button::interactable)
                                   .field("message", &Button::message)
                                   .field("argument", &Button::argument)
                                   .field("target", &Button::target)
                                   .state("presses", &Button::presses_);
  return info;
}

bool Button::press() {
  if (!canPress()) return false;
  // Counted before the message and target are looked at. From here on the result is true even when
  // nothing is sent: it says that the press was taken, not that a message arrived.
  ++presses_;
  if (message.empty()) return true;
  // A target never set means the button's own object; one set and since destroyed reads as absent.
  bool targetSet = target.handle().registry != nullptr;
  GameObject* receiver = targetSet ? target.get() : &gameObject();
  if (receiver == nullptr) {
    gameObject().registry().log().error("Button \"" + gameObject().name() + "\": its target object is gone; \"" +
                                        message + "\" was not sent");
    return true;
  }
  send(*receiver, message, argument.toMessageArg(), Receiver::Required);
  return true;
}

}  // namespace platform
