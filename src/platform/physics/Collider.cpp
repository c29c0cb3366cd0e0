/*
 * Connects a collider component to the physics world and translates its shape to and from its name
 * in data files. The link to the world lives in `world_`: enabling looks the world up through the
 * object's registry and attaches, while disabling or destroying detaches. In between, each setter
 * stores its value first and then notifies the world, so the world finds the new value when it
 * looks. Without a world the setters just store.
 */
#include "platform/physics/Collider.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

void FieldCodec<ColliderShape>::read(const Json& value, ColliderShape& out, LoadContext& context) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    if (name == "box") {
      out = ColliderShape::Box;
      return;
    }
    if (name == "sphere") {
      out = ColliderShape::Sphere;
      return;
    }
    if (name == "capsule") {
      out = ColliderShape::Capsule;
      return;
    }
  }
  // `out` is assigned only on an exact, case-sensitive match, so "Box" ends here with `out`
  // untouched.
  context.fail("expected \"box\", \"sphere\" or \"capsule\", found " +
               (value.is_string() ? "\"" + value.get<std::string>() + "\"" : jsonKindName(value)));
}

Json FieldCodec<ColliderShape>::write(ColliderShape value) {
  switch (value) {
    case ColliderShape::Box:
      return "box";
    case ColliderShape::Sphere:
      return "sphere";
    case ColliderShape::Capsule:
      return "capsule";
  }
  // Reached only by a value outside the three enumerators, which is written as a box.
  return "box";
}

const TypeInfo& Collider::typeInfo() {
  static const TypeInfo info = describe<Collider>("Collider")
                                   .field("shape", &Collider::shape_)
                                   .field("center", &Collider::center_)
                                   .field("size", &Collider::size_)
                                   .field("isTrigger", &Collider::isTrigger_);
  return info;
}

Collider::Collider() = default;

Collider::~Collider() {
  // Still registered at this point means the world holds a reference to this object, which must go
  // before the memory does.
  if (world_ != nullptr) world_->forget(*this);
}

void Collider::setShape(ColliderShape shape) {
  shape_ = shape;
  changed();
}

void Collider::setCenter(const Vec3& center) {
  center_ = center;
  changed();
}

void Collider::setSize(const Vec3& size) {
  size_ = size;
  changed();
}

void Collider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  changed();
}

void Collider::changed() {
  // Called even when a setter is given the value already held; nothing here compares old with new.
  if (world_ != nullptr) world_->changed(*this);
}

void Collider::onEnable() {
  // With no physics world in the registry the collider stays unregistered, and nothing here tries
  // again until the next onEnable().
  if (PhysicsWorld* world = gameObject().registry().service<PhysicsWorld>()) world->attach(*this);
}

void Collider::onDisable() {
  if (world_ != nullptr) world_->detach(*this);
}

void Collider::onDestroy() {
  if (world_ != nullptr) world_->detach(*this);
}

}  // namespace platform
