/*
 * Forwards a control's press as one message. The type description exposes the settings and
 * ExecuteMouseDown by name, start fills in the target, and a press sends to it, so a press before
 * start does nothing unless the target was already set.
 */
#include "actors/ZibButtonFunction.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibButtonFunction::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibButtonFunction>("ZibButtonFunction")
                                             .field("targetTag", &ZibButtonFunction::targetTag)
                                             .state("targetObject", &ZibButtonFunction::targetObject)
                                             .field("mouseDownFunction", &ZibButtonFunction::mouseDownFunction)
                                             .field("parameter", &ZibButtonFunction::parameter)
                                             .message("ExecuteMouseDown", &ZibButtonFunction::ExecuteMouseDown);
  return info;
}

void ZibButtonFunction::start() {
  // A target already set is kept, and targetTag is then ignored.
  if (!targetObject) targetObject = findWithTag(targetTag);
}

void ZibButtonFunction::ExecuteMouseDown() {
  if (mouseDownFunction.empty() || !targetObject) return;
  // With the default settings a press sends "ChangeLane" with 0.
  platform::send(*targetObject, mouseDownFunction, parameter, platform::Receiver::Required);
}

}  // namespace Quorrel
