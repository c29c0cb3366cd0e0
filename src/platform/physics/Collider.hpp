#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/Math.hpp"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class RigidBody;
struct TypeInfo;

enum class ColliderShape { Box, Sphere, Capsule };

// Written in data files as "box", "sphere" or "capsule".
template <>
struct FieldCodec<ColliderShape> {
  static void read(const Json& value, ColliderShape& out, LoadContext& context);
  static Json write(ColliderShape value);
  static void remap(ColliderShape&, const CloneMap&) {}
};

// A collision volume on a scene object: a box, a sphere or a capsule, placed at `center` in the object's own
// axes and scaled with the object.
//
//   shape    "box" | "sphere" | "capsule"
//   center   offset from the object's origin, in its own axes (scaled with it)
//   size     box: the edge lengths along x, y, z (a 1 x 2 x 1 box has size [1, 2, 1]);
//            sphere: size.x is the radius (y and z are unused);
//            capsule: size.x is the radius, size.y the whole height from tip to tip along the object's y axis
//            (a height below twice the radius makes a sphere)
//   isTrigger  a trigger volume: other colliders pass through it and the contact is reported
//
// Contract:
//   - The collider takes part in the physics world while its object is active and the component enabled;
//     an inactive, disabled or destroyed object's collider is out of the world at once (no more contacts).
//   - Without a rigid body (or with a kinematic one) the collider follows its object's transform: moving the
//     object moves the collider at the next physics step. With a dynamic rigid body on the same object, the
//     first collider of the object is the body's shape and the simulation moves the object; the others follow
//     the object.
//   - A trigger contact is reported once, when two colliders start to overlap (their real shapes, not their
//     boxes) and at least one is a trigger: every behaviour of each object gets onTriggerEnter with the other
//     object's collider, inside the physics step that found it. Only colliders on layers that touch in the
//     layer collision matrix are ever tested against each other.
//   - Changing shape, size, centre or trigger flag through the setters takes effect at the next step.
class Collider final : public Component {
 public:
  static const TypeInfo& typeInfo();

  Collider();
  ~Collider() override;

  ColliderShape shape() const { return shape_; }
  void setShape(ColliderShape shape);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center);
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& size);
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);

  // The rigid body whose shape this collider is, or null.
  RigidBody* attachedRigidBody() const { return body_; }
  // In the physics world's simulation now (active, enabled, registered with a physics world).
  bool inWorld() const { return bullet_ != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;

  ColliderShape shape_ = ColliderShape::Box;
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
  bool isTrigger_ = false;

  // Kept by the physics world while the collider is registered with it.
  PhysicsWorld* world_ = nullptr;
  std::uint32_t id_ = 0;    // order of joining the world; names the collider in contact pairs
  std::uint32_t slot_ = 0;  // place in the world's slots, which hold the rest of its bookkeeping
  // Made in the physics world's pools and freed by it.
  btCollisionShape* btShape_ = nullptr;
  btCollisionObject* btObject_ = nullptr;  // its own collision object, when it is not a body's shape
  btCollisionObject* bullet_ = nullptr;    // what stands for it in Bullet: its own object or the body
  RigidBody* body_ = nullptr;

  void changed();
};

}  // namespace platform
