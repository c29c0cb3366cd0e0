#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
struct TypeInfo;

// Solid, endless ground: a static plane through its object's position, facing along the object's up axis,
// so that bodies the simulation moves (gibs thrown by an explosion) land on it instead of falling forever.
//
//   layer   the object layer of the plane, by name; "Ground" by default, which only debris touches in the
//           default matrix (so the plane costs nothing against the lanes' triggers at y = 0)
//
// The plane is not a collider: it never takes part in trigger contacts, only in contact response with
// dynamic rigid bodies on layers that touch its own. It follows its object like any collider.
class GroundPlane final : public Component {
 public:
  static const TypeInfo& typeInfo();

  GroundPlane();
  ~GroundPlane() override;

  const std::string& layerName() const { return layer_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;

  std::string layer_ = "Ground";

  PhysicsWorld* world_ = nullptr;
  std::uint32_t slot_ = 0;
  Vec3 syncedPosition_{0.0f};
  Quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<btCollisionShape> btShape_;
  std::unique_ptr<btCollisionObject> btObject_;
};

}  // namespace platform
