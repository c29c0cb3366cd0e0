#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/ShapeWrites.hpp"

namespace platform {

class GameObject;

// Placement of a scene object: position, rotation and scale relative to its parent, and the tree of
// children in order. Rotations are kept as a quaternion; the local Euler angles are kept as the designer or
// the game last set them, so a rotation set to (0, 180, 0) reads back as exactly that.
class Transform {
 public:
  explicit Transform(GameObject& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *object_; }

  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& position) { localPosition_ = position; }
  const Vec3& localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(const Vec3& degrees);
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& rotation);
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& scale) {
    localScale_ = scale;
    ShapeWrites::note();
  }

  Vec3 position() const;
  void setPosition(const Vec3& position);
  Quat rotation() const;
  void setRotation(const Quat& rotation);
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  // Product of the scales up the tree (exact for unrotated parents, the common case).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
  // Turns the forward axis toward a world point, keeping the world's up.
  void lookAt(const Vec3& target);
  Vec3 transformPoint(const Vec3& local) const;

  Transform* parent() const { return parent_; }
  // Re-parents this transform; with `keepWorld` the world placement stays, otherwise the local one does.
  void setParent(Transform* parent, bool keepWorld = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // The first direct child with that name, active or not.
  Transform* find(std::string_view name) const;
  const std::vector<Transform*>& children() const { return children_; }
  Transform& root();
  bool isChildOf(const Transform& ancestor) const;

 private:
  friend class GameObject;
  friend class ObjectRegistry;
  void detachChild(Transform* child);

  // What every frame reads of thousands of moving objects comes first, in 48 bytes, so that it shares one
  // cache line with its object's layer and active flags (see GameObject).
  Transform* parent_ = nullptr;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  GameObject* object_;
  std::vector<Transform*> children_;
  Vec3 localEuler_{0.0f};
};

}  // namespace platform
