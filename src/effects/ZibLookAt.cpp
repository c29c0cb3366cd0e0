/*
 * Splits the work into finding a target and turning to it. awake() settles lookAtObject and makes
 * the first turn; update() only repeats the turn and never searches by tag again. Both go through
 * LookAtTarget(), which picks between object and fixed point.
 */
#include "effects/ZibLookAt.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibLookAt::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibLookAt>("ZibLookAt")
                                             .state("thisTransform", &ZibLookAt::thisTransform)
                                             .field("lookAtTag", &ZibLookAt::lookAtTag)
                                             .field("lookAtObject", &ZibLookAt::lookAtObject)
                                             .field("lookAtPosition", &ZibLookAt::lookAtPosition)
                                             .field("alwaysLookAtTarget", &ZibLookAt::alwaysLookAtTarget)
                                             .field("lookAwayFromTarget", &ZibLookAt::lookAwayFromTarget);
  return info;
}

void ZibLookAt::awake() {
  // Must come before the LookAtTarget() call below, which turns the object through this reference.
  thisTransform = &transform();
  if (!lookAtObject && !lookAtTag.empty()) {
    if (platform::GameObject* target = findWithTag(lookAtTag)) {
      lookAtObject = &target->transform();
    } else {
      log().warning("ZibLookAt on \"" + gameObject().name() + "\": no object tagged \"" + lookAtTag +
                    "\"; it faces lookAtPosition");
    }
  }
  // Runs even when no target was found; with lookAtPosition at its default the object then faces
  // the world origin.
  LookAtTarget();
}

void ZibLookAt::update() {
  if (alwaysLookAtTarget) LookAtTarget();
}

void ZibLookAt::LookAtTarget() {
  // Tested on every turn: a target that is gone leaves the fixed point.
  const platform::Vec3 target = lookAtObject ? lookAtObject->position() : lookAtPosition;
  thisTransform->lookAt(target);
  // If the look gives a yaw of 30 degrees, this ends at 210, and the next frame's look starts
  // again from 30.
  if (lookAwayFromTarget) {
    // Half a turn about the object's own up axis, after a fresh look at the target.
    thisTransform->setRotation(thisTransform->rotation() * platform::quatFromEuler(platform::Vec3(0.0f, 180.0f, 0.0f)));
  }
}

}  // namespace Quorrel
