#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class btRigidBody;

namespace platform {

class Collider;
class PhysicsWorld;
struct TypeInfo;

// A body the physics simulation moves: gravity, velocity, forces, torques and contact response with other
// solid colliders. Its shape is the first collider of its object (a body without a collider still moves,
// and touches nothing).
//
//   mass                kilograms; values at or below 0 count as a tiny positive mass
//   useGravity          the world's gravity pulls it
//   isKinematic         moved by its transform only, like an object without a body: velocity, forces and
//                       torques do nothing to it
//   maxAngularVelocity  radians per second its spin is held to, so that a large torque on a small piece
//                       gives a brisk spin rather than a blur
//
// Contract:
//   - velocity and angularVelocity read what the simulation made of the body at the last step; setting them
//     takes effect at the next step, and the body moves at that velocity from then on (until gravity,
//     forces or contacts change it).
//   - addForce, addExplosionForce and addTorque act as continuous forces over exactly one physics step, the
//     next one: the velocity changes by force / mass x step. They are dropped for a kinematic body and for
//     a body that is not in the simulation (inactive object).
//   - After each step the simulation's placement is written to the object's transform. Setting the
//     object's position or rotation in between places the body there (a teleport).
class RigidBody final : public Component {
 public:
  static const TypeInfo& typeInfo();

  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool useGravity);
  void setKinematic(bool kinematic);
  float maxAngularVelocity() const { return maxAngularVelocity_; }

  const Vec3& velocity() const { return velocity_; }
  void setVelocity(const Vec3& velocity);
  const Vec3& angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const Vec3& radiansPerSecond);

  void addForce(const Vec3& force);
  void addTorque(const Vec3& torque);
  // Pushes the body away from `position` with `force` x (1 - distance / radius): largest at the point,
  // falling off linearly to 0 at the radius and beyond. The distance runs from the point to the body's centre
  // of mass. The direction is taken from a point `upwardsModifier` below the explosion, so a positive
  // modifier lifts what it pushes; a body exactly at that point is pushed straight up.
  void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f);

  // Moved by the simulation now: dynamic (not kinematic) and in a physics world.
  bool isSimulated() const { return bullet_ != nullptr; }

  // The explosion push before the step turns it into velocity (for tests and tools).
  static Vec3 explosionForce(const Vec3& centerOfMass, float force, const Vec3& position, float radius,
                             float upwardsModifier);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;

  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float maxAngularVelocity_ = 7.0f;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};

  PhysicsWorld* world_ = nullptr;
  std::uint32_t slot_ = 0;
  bool changed_ = false;  // mass, gravity or kinematic flag changed: rebuilt at the next step
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  Vec3 pendingForce_{0.0f};
  Vec3 pendingTorque_{0.0f};
  // The placement last written to (or taken from) the transform, to tell a teleport from the body's own
  // motion, and the shape's offset from the object's origin.
  Vec3 writtenPosition_{0.0f};
  Quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 shapeOffset_{0.0f};
  bool teleported_ = false;
  std::unique_ptr<btRigidBody> bullet_;
  Collider* shape_ = nullptr;
};

}  // namespace platform
