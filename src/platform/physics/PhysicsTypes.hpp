#pragma once

namespace platform {

class TypeRegistry;

// Registers the physics components that data files may name: Collider, RigidBody and GroundPlane.
void registerPhysicsTypes(TypeRegistry& types);

}  // namespace platform
