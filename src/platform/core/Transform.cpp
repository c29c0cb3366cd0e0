/*
 * Computes world placement from the local values stored in each node by walking up the parent
 * chain on every call, so a moved parent shows in its descendants at the next read. World setters
 * go the other way: they undo the parent's placement and store local values. Re-parenting combines
 * both directions to hold an object still while its links change.
 */
#include "platform/core/Transform.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"

namespace platform {

void Transform::setLocalEulerAngles(const Vec3& degrees) {
  localEuler_ = degrees;
  localRotation_ = quatFromEuler(degrees);
}

// The angles are derived again from the quaternion, so they may differ from an equivalent set
// given earlier.
void Transform::setLocalRotation(const Quat& rotation) {
  localRotation_ = glm::normalize(rotation);
  localEuler_ = eulerFromQuat(localRotation_);
}

Vec3 Transform::lossyScale() const {
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::position() const {
  if (parent_ == nullptr) return localPosition_;
  return parent_->transformPoint(localPosition_);
}

// Scales, rotates, then offsets at each level: with no rotation, scale 2 and position x 5, local x
// 1 becomes 7.
Vec3 Transform::transformPoint(const Vec3& local) const {
  Vec3 scaled = local * localScale_;
  Vec3 inParent = localPosition_ + localRotation_ * scaled;
  return parent_ != nullptr ? parent_->transformPoint(inParent) : inParent;
}

void Transform::setPosition(const Vec3& position) {
  if (parent_ == nullptr) {
    localPosition_ = position;
    return;
  }
  Vec3 relative = glm::inverse(parent_->rotation()) * (position - parent_->position());
  Vec3 scale = parent_->lossyScale();
  // An unrotated parent at x 10 with scale 2 turns world x 16 into local 3. An axis with zero
  // scale gets 0 instead of a division by zero.
  localPosition_ = Vec3(scale.x != 0.0f ? relative.x / scale.x : 0.0f, scale.y != 0.0f ? relative.y / scale.y : 0.0f,
                        scale.z != 0.0f ? relative.z / scale.z : 0.0f);
}

Quat Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& rotation) {
  if (parent_ == nullptr) {
    setLocalRotation(rotation);
  } else {
    setLocalRotation(glm::inverse(parent_->rotation()) * rotation);
  }
}

Vec3 Transform::eulerAngles() const {
  // A root keeps the angles it was given, so the common case reads back exactly.
  return parent_ == nullptr ? localEuler_ : eulerFromQuat(rotation());
}

void Transform::setEulerAngles(const Vec3& degrees) {
  if (parent_ == nullptr) {
    setLocalEulerAngles(degrees);
  } else {
    setRotation(quatFromEuler(degrees));
  }
}

void Transform::lookAt(const Vec3& target) {
  Vec3 direction = target - position();
  if (glm::dot(direction, direction) < 1e-12f) return;
  direction = glm::normalize(direction);
  // Yaw runs from +Z toward +X, so direction (1, 0, 0) gives 90. Pitch is negated because a target
  // above needs a negative angle; the clamp keeps rounding from pushing asin out of its domain.
  float yaw = glm::degrees(std::atan2(direction.x, direction.z));
  float pitch = glm::degrees(-std::asin(std::clamp(direction.y, -1.0f, 1.0f)));
  setEulerAngles(Vec3(pitch, yaw, 0.0f));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Refuse to make a transform its own ancestor: the tree would become a loop.
  if (parent != nullptr && (parent == this || parent->isChildOf(*this))) return;
  // World values and the active state depend on the old parent, so they are read before the link
  // changes.
  Vec3 worldPosition = position();
  Quat worldRotation = rotation();
  Vec3 worldScale = lossyScale();
  bool wasActive = object_->activeInHierarchy();
  if (parent_ != nullptr) parent_->detachChild(this);
  parent_ = parent;
  ShapeWrites::note();
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    Vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vec3(1.0f);
    localScale_ = Vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
  }
  // Comes last, when links and placement are final.
  object_->hierarchyChanged(wasActive);
}

Transform* Transform::find(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->gameObject().name() == name) return child;
  }
  return nullptr;
}

Transform& Transform::root() {
  Transform* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return *node;
}

// Starts at the parent, so a transform is not its own child; setParent tests that case separately.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* node = parent_; node != nullptr; node = node->parent_) {
    if (node == &ancestor) return true;
  }
  return false;
}

// Keeps sibling order and leaves the child's own parent link to the caller.
void Transform::detachChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace platform
