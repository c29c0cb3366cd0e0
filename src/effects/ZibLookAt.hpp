#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Turns its object toward a target: the object `lookAtObject` while it exists, else the world point
// `lookAtPosition`. It turns once at creation and, with `alwaysLookAtTarget`, every frame; with
// `lookAwayFromTarget` it then turns half round about its own up axis, showing its back to the target.
//
// Contract: without `lookAtObject` the target is looked up once, at creation, as the first active object
// tagged `lookAtTag` (an empty tag skips the lookup; a tag that matches nothing writes one warning). Each
// turn looks at the target afresh, so the half turn never adds up over frames; a target object destroyed
// later leaves `lookAtPosition` as the target.
class ZibLookAt final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::Transform> thisTransform;
  std::string lookAtTag = "MainCamera";
  platform::Ref<platform::Transform> lookAtObject;
  platform::Vec3 lookAtPosition{0.0f};
  bool alwaysLookAtTarget = false;
  bool lookAwayFromTarget = false;

  void awake() override;
  void update() override;

 private:
  void LookAtTarget();
};

}  // namespace Quorrel
