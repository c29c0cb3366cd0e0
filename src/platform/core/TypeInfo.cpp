/*
 * Looks up a component type's declared fields and messages by name, and words the error for a
 * message argument of the wrong kind.
 */
#include "platform/core/TypeInfo.hpp"

#include <algorithm>

namespace platform {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == fieldName; });
  return found == fields.end() ? nullptr : &*found;
}

// Goes through the message id and its index table instead of comparing names; a name without an id
// yields null.
const MessageInfo* TypeInfo::message(std::string_view messageName) const {
  MessageId id = findMessage(messageName);
  return id == kNoMessage ? nullptr : message(id);
}

namespace detail {

std::string mismatch(std::string_view receiver, MessageArg::Kind wanted, const MessageArg& arg) {
  return std::string(receiver) + " takes " + std::string(kindName(wanted)) + ", the message carries " +
         std::string(kindName(arg.kind()));
}

}  // namespace detail

}  // namespace platform
