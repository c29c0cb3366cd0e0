/*
 * Turns a designer's list of entries into messages. describe ties the record's members to their
 * data names, and the dispatcher then picks receiver and argument from each entry's target tag.
 */
#include "actors/TouchFunction.hpp"

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel::Types {

void TouchFunction::describe(platform::RecordFields<TouchFunction>& fields) {
  fields.field("functionName", &TouchFunction::functionName)
      .field("targetTag", &TouchFunction::targetTag)
      .field("functionParameter", &TouchFunction::functionParameter);
}

void dispatchTouchFunctions(platform::Behaviour& sender, platform::GameObject& touching,
                            const std::vector<TouchFunction>& functions) {
  for (const TouchFunction& entry : functions) {
    if (entry.functionName.empty()) continue;
    // Tested before any lookup, so an object that really carries the tag "TouchTarget" is never
    // searched for.
    if (entry.targetTag == TouchFunction::kTouchTarget) {
      platform::send(touching, entry.functionName, sender.transform(), platform::Receiver::Required);
      continue;
    }
    if (entry.targetTag.empty()) continue;
    // Looked up afresh for each entry, so the search sees whatever the messages of earlier entries
    // changed.
    platform::GameObject* target = sender.findWithTag(entry.targetTag);
    if (target == nullptr) {
      sender.log().warning(sender.type().name + " on \"" + sender.gameObject().name() + "\": touch function \"" +
                           entry.functionName + "\" skipped, no object is tagged \"" + entry.targetTag + "\"");
      continue;
    }
    // An entry left at its defaults sends "ChangeScore" with 0.0 to the object tagged
    // "GameController".
    platform::send(*target, entry.functionName, entry.functionParameter, platform::Receiver::Required);
  }
}

}  // namespace Quorrel::Types
