/*
 * Does its work in one pass over gibObjects inside start(), with no per-frame step, so each entry
 * is pushed once. An entry is followed from transform to game object to rigid body, and a miss on
 * that path skips only that entry. A piece listed twice gets both forces twice.
 */
#include "effects/ZibExplodeGibs.hpp"

#include <cstddef>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Text.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/RigidBody.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibExplodeGibs::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibExplodeGibs>("ZibExplodeGibs")
                                             .state("thisTransform", &ZibExplodeGibs::thisTransform)
                                             .field("gibObjects", &ZibExplodeGibs::gibObjects)
                                             .field("explosionCenter", &ZibExplodeGibs::explosionCenter)
                                             .field("explosionPower", &ZibExplodeGibs::explosionPower);
  return info;
}

void ZibExplodeGibs::start() {
  // Set before the loop, which reads the blast point through it. The offset is added unrotated: an
  // object at (2, 0, 0) with explosionCenter (0, -1, 0) blasts from (2, -1, 0) whichever way it
  // faces.
  thisTransform = &transform();
  for (std::size_t i = 0; i < gibObjects.size(); ++i) {
    platform::Transform* piece = gibObjects[i].get();
    if (piece == nullptr) {
      log().warning("ZibExplodeGibs on \"" + gameObject().name() + "\": gibObjects entry " + platform::toText(i) +
                    " is empty");
      continue;
    }
    auto* body = piece->gameObject().getComponent<platform::RigidBody>();
    if (body == nullptr) {
      log().warning("ZibExplodeGibs on \"" + gameObject().name() + "\": gibObjects entry " + platform::toText(i) +
                    " (\"" + piece->gameObject().name() + "\") has no RigidBody");
      continue;
    }
    // The same point for every piece, taken afresh each time as the designer's offset from the own object.
    body->addExplosionForce(explosionPower, thisTransform->position() + explosionCenter, kExplosionRadius,
                            kUpwardsModifier);
    // Not scaled by explosionPower or distance, so even a power of 0 leaves the pieces spinning.
    body->addTorque(kSpin);
  }
}

}  // namespace Quorrel
