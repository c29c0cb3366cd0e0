#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Message.hpp"

namespace platform {
class GameObject;
class TypeRegistry;
}  // namespace platform

// Whether a named message that designer data sends (a button's message, a touch function, a toggle's
// function, an animator state's end message) reaches a behaviour that takes it. The answer comes from the
// message tables of the registered types, the same tables the game dispatches with, so what passes here
// is what the game can deliver.
//
// Contract: an object reaches a message when some behaviour on it declares the name and every behaviour on
// it that declares it can take the argument the data sends, by the game's conversions (a float reaching a
// whole-number receiver is rounded, a whole number reaching a float receiver is converted, a receiver
// without a parameter takes anything; a missing argument, or a transform where a number is wanted, is
// refused). Whole-number and yes/no receivers look alike in the tables, so a float sent to a yes/no
// receiver is let through here although the game refuses it.
class MessageReach {
 public:
  MessageReach() = delete;

  // "" when one of `targets` reaches `message` with an argument of kind `sent`, else the problem, naming
  // the message and the targets (`targetWords` says what they are, e.g. "the object tagged \"Player\"").
  // A name no behaviour declares is said so, with a near spelling when there is one.
  static std::string problem(const platform::TypeRegistry& types,
                             const std::vector<const platform::GameObject*>& targets, std::string_view message,
                             platform::MessageArg::Kind sent, std::string_view targetWords);
  // Whether some behaviour on the object declares the message (whatever its argument).
  static bool receives(const platform::GameObject& object, std::string_view message);
  // Whether any registered behaviour type declares the message.
  static bool declared(const platform::TypeRegistry& types, std::string_view message);
};
