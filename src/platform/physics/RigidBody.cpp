/*
 * Gathers what callers ask of a body until the physics world's next step takes it up: setters
 * store a value, most raising a flag, while forces and torques add up in pending sums. The enable,
 * disable and destroy hooks join and leave the physics world.
 */
#include "platform/physics/RigidBody.hpp"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

const TypeInfo& RigidBody::typeInfo() {
  static const TypeInfo info = describe<RigidBody>("RigidBody")
                                   .field("mass", &RigidBody::mass_)
                                   .field("useGravity", &RigidBody::useGravity_)
                                   .field("isKinematic", &RigidBody::isKinematic_)
                                   .field("maxAngularVelocity", &RigidBody::maxAngularVelocity_)
                                   .state("velocity", &RigidBody::velocity_)
                                   .state("angularVelocity", &RigidBody::angularVelocity_);
  return info;
}

// Defined here, where btRigidBody is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  if (world_ != nullptr) world_->forget(*this);
}

void RigidBody::setMass(float mass) {
  mass_ = mass;
  changed_ = true;
}

void RigidBody::setUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  changed_ = true;
}

void RigidBody::setKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  changed_ = true;
}

void RigidBody::setVelocity(const Vec3& velocity) {
  velocity_ = velocity;
  // velocity_ also holds what the last step wrote back, so the flag marks a value that came from a
  // caller.
  velocitySet_ = true;
}

void RigidBody::setAngularVelocity(const Vec3& radiansPerSecond) {
  angularVelocity_ = radiansPerSecond;
  angularVelocitySet_ = true;
}

void RigidBody::addForce(const Vec3& force) {
  // The kinematic flag is tested too, because setKinematic() leaves bullet_ in place until the
  // rebuild.
  if (isSimulated() && !isKinematic_) pendingForce_ += force;
}

void RigidBody::addTorque(const Vec3& torque) {
  if (isSimulated() && !isKinematic_) pendingTorque_ += torque;
}

Vec3 RigidBody::explosionForce(const Vec3& centerOfMass, float force, const Vec3& position, float radius,
                               float upwardsModifier) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(radius > 0.0f)) return Vec3(0.0f);
  float distance = glm::length(centerOfMass - position);
  if (!(distance < radius)) return Vec3(0.0f);
  // Strength uses the real distance, direction the lowered point. Centre (3,0,0), explosion at the
  // origin, radius 6, modifier 4, force 100: strength 50, direction (0.6,0.8,0), result (30,40,0).
  Vec3 from = position - Vec3(0.0f, upwardsModifier, 0.0f);
  Vec3 away = centerOfMass - from;
  float length = glm::length(away);
  Vec3 direction = length > 1e-6f ? away / length : Vec3(0.0f, 1.0f, 0.0f);
  return direction * (force * (1.0f - distance / radius));
}

void RigidBody::addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier) {
  if (!isSimulated() || isKinematic_) return;
  // The shape offset is in the object's frame, so it is rotated before it is added.
  addForce(explosionForce(transform().position() + transform().rotation() * shapeOffset_, force, position, radius,
                          upwardsModifier));
}

void RigidBody::onEnable() {
  if (PhysicsWorld* world = gameObject().registry().service<PhysicsWorld>()) world->attach(*this);
}

void RigidBody::onDisable() {
  if (world_ != nullptr) world_->detach(*this);
}

void RigidBody::onDestroy() {
  if (world_ != nullptr) world_->detach(*this);
}

}  // namespace platform
