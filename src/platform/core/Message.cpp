/*
 * Message names become small ids in one shared table, and a send by name looks up the id before
 * going through the overload that takes one. That overload asks each component's type for a method
 * with the id and lets the method check the argument and make the call. The overloads for
 * components and transforms only forward to their object.
 */
#include "platform/core/Message.hpp"

#include <deque>
#include <unordered_map>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/StringHash.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

namespace {

struct MessageTable {
  std::unordered_map<std::string, MessageId, StringHash, std::equal_to<>> ids;
  std::deque<std::string> names;  // deque: names stay put while the table grows
};

// Built on first use, so a name can be interned during static initialisation, whatever the order.
MessageTable& table() {
  static MessageTable instance;
  return instance;
}

}  // namespace

std::string_view kindName(MessageArg::Kind kind) {
  switch (kind) {
    case MessageArg::Kind::None:
      return "no argument";
    case MessageArg::Kind::Int:
      return "a whole number";
    case MessageArg::Kind::Float:
      return "a float";
    case MessageArg::Kind::Transform:
      return "a transform";
  }
  return "no argument";
}

MessageId internMessage(std::string_view name) {
  MessageTable& messages = table();
  if (auto found = messages.ids.find(name); found != messages.ids.end()) return found->second;
  // The id is the name's index in the deque: the first name gets 0, the next 1. Names are never
  // removed, so an id stays valid.
  auto id = static_cast<MessageId>(messages.names.size());
  messages.names.emplace_back(name);
  messages.ids.emplace(std::string(name), id);
  return id;
}

// Never adds the name, so sending one that nobody declares does not grow the table.
MessageId findMessage(std::string_view name) {
  const MessageTable& messages = table();
  auto found = messages.ids.find(name);
  return found == messages.ids.end() ? kNoMessage : found->second;
}

// Throws std::out_of_range for an id that was never handed out, kNoMessage included.
const std::string& messageName(MessageId id) { return table().names.at(id); }

bool send(GameObject& target, std::string_view name, MessageArg arg, Receiver receiver) {
  MessageId id = findMessage(name);
  // An id that does not exist cannot match a method, so the components are not searched, nor is it
  // checked whether the object is active.
  if (id == kNoMessage) {
    if (receiver == Receiver::Required) {
      target.registry().log().error("SendMessage " + std::string(name) + " has no receiver! (object \"" +
                                    target.name() + "\")");
    }
    return false;
  }
  return send(target, id, arg, receiver);
}

bool send(GameObject& target, MessageId name, MessageArg arg, Receiver receiver) {
  bool received = false;
  // An inactive object gets no calls, messages included.
  if (!target.activeInHierarchy()) {
    if (receiver == Receiver::Required) {
      target.registry().log().error("SendMessage " + messageName(name) + " has no receiver! (object \"" +
                                    target.name() + "\" is inactive)");
    }
    return false;
  }
  // By index over the count at the start: a receiver may add components to its object, and nested sends
  // may reach the same object again.
  const auto& components = target.components();
  // With three components at the start, a fourth added by a receiver does not get this message.
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& component = *components[i];
    const MessageInfo* method = component.type().message(name);
    if (method == nullptr) continue;
    std::string problem;
    Dispatch result = method->invoke(component, arg, problem);
    if (result == Dispatch::Delivered) {
      received = true;
    } else if (result == Dispatch::BadArgument) {
      // A refused argument still counts as received: the send returns true, and the specific error
      // is not followed by a second one about a missing receiver. It is logged even for an
      // optional receiver.
      received = true;
      target.registry().log().error("SendMessage " + messageName(name) + " to " + component.type().name + " on \"" +
                                    target.name() + "\": " + problem);
    }
  }
  if (!received && receiver == Receiver::Required) {
    target.registry().log().error("SendMessage " + messageName(name) + " has no receiver! (object \"" +
                                  target.name() + "\")");
  }
  return received;
}

bool send(const Component& target, std::string_view name, MessageArg arg, Receiver receiver) {
  return send(target.gameObject(), name, arg, receiver);
}

bool send(const Transform& target, std::string_view name, MessageArg arg, Receiver receiver) {
  return send(target.gameObject(), name, arg, receiver);
}

}  // namespace platform
