#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class GameObject;
class Transform;
class Component;

// The one optional argument of a named message: none, a whole number, a float or a transform reference.
// A closed set, so a receiver's parameter can be checked against it.
class MessageArg {
 public:
  enum class Kind { None, Int, Float, Transform };

  MessageArg() = default;
  MessageArg(std::int32_t value) : kind_(Kind::Int), int_(value) {}      // NOLINT: sends read `send(o, "M", 1)`
  MessageArg(float value) : kind_(Kind::Float), float_(value) {}         // NOLINT
  MessageArg(Transform* value) : kind_(Kind::Transform), transform_(value) {}  // NOLINT
  MessageArg(Transform& value) : MessageArg(&value) {}                   // NOLINT

  Kind kind() const { return kind_; }
  std::int32_t asInt() const { return int_; }
  float asFloat() const { return float_; }
  Transform* asTransform() const { return transform_; }

 private:
  Kind kind_ = Kind::None;
  std::int32_t int_ = 0;
  float float_ = 0.0f;
  Transform* transform_ = nullptr;
};

std::string_view kindName(MessageArg::Kind kind);

enum class Receiver { Optional, Required };

// What one behaviour made of a message.
enum class Dispatch { Delivered, NotFound, BadArgument };

// Message names are interned once, so dispatch is a table lookup per behaviour rather than a string
// compare per method.
using MessageId = std::uint32_t;
inline constexpr MessageId kNoMessage = ~MessageId{0};
MessageId internMessage(std::string_view name);
// The id of a name that some behaviour class declares, or kNoMessage.
MessageId findMessage(std::string_view name);
const std::string& messageName(MessageId id);

// Delivers a named message at once and synchronously to every behaviour on `target` that declares a
// method of that name, in component order, before it returns. A method without a parameter is called
// without the argument; a method returning Routine is started as a routine owned by the receiver, its
// first step run before the send returns. With Receiver::Required, a message that no behaviour receives
// writes an error naming it; an argument that a receiver cannot take always writes an error naming the
// message and the receiver. Returns whether at least one behaviour received it.
bool send(GameObject& target, std::string_view name, MessageArg arg = {}, Receiver receiver = Receiver::Required);
bool send(GameObject& target, MessageId name, MessageArg arg = {}, Receiver receiver = Receiver::Required);
// A sender that holds a behaviour, a component or a transform sends to its scene object.
bool send(const Component& target, std::string_view name, MessageArg arg = {}, Receiver receiver = Receiver::Required);
bool send(const Transform& target, std::string_view name, MessageArg arg = {}, Receiver receiver = Receiver::Required);

}  // namespace platform
