#include "platform/physics/GroundPlane.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

const TypeInfo& GroundPlane::typeInfo() {
  static const TypeInfo info = describe<GroundPlane>("GroundPlane").field("layer", &GroundPlane::layer_);
  return info;
}

GroundPlane::GroundPlane() = default;

GroundPlane::~GroundPlane() {
  if (world_ != nullptr) world_->detach(*this);
}

void GroundPlane::onEnable() {
  // Without a physics world in the registry the plane stays out, and `world_` stays null for the
  // callbacks below.
  if (PhysicsWorld* world = gameObject().registry().service<PhysicsWorld>()) world->attach(*this);
}

void GroundPlane::onDisable() {
  if (world_ != nullptr) world_->detach(*this);
}

void GroundPlane::onDestroy() {
  if (world_ != nullptr) world_->detach(*this);
}

}  // namespace platform
