/*
 * Hands the three physics component types to the registry passed in; nothing is kept here between
 * calls.
 */
#include "platform/physics/PhysicsTypes.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/GroundPlane.hpp"
#include "platform/physics/RigidBody.hpp"

namespace platform {

void registerPhysicsTypes(TypeRegistry& types) {
  types.add<Collider>();
  types.add<RigidBody>();
  types.add<GroundPlane>();
}

}  // namespace platform
