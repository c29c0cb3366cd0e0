#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/ShapeWrites.hpp"
#include "platform/core/Transform.hpp"

namespace platform {

class Clock;
class ObjectRegistry;

// A node of the running scene: name, tag, layer, active flag, transform and components in order. Objects
// are made and removed only through their ObjectRegistry, which keeps the creation order, the tag index and
// the end-of-frame removal.
//
// Active flags: an object is active in the hierarchy when it and all its ancestors are active. An inactive
// object is hidden, gets no calls and is not found by tag or type.
class alignas(64) GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  // Objects live in the object arena (see ObjectArena), each on a cache line of its own.
  static void* operator new(std::size_t size, std::align_val_t) { return ObjectArena::allocate(size); }
  static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
    ObjectArena::release(block, size);
  }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string_view tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    layer_ = layer;
    ShapeWrites::note();
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // The first component of type T (or derived from it), or null.
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T& addComponent();
  // Adds a component made from its type's table (the scene loader's way in).
  Component& addComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
    return attach(std::move(component), type);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  ObjectRegistry& registry() const { return *registry_; }
  // The registry's clock, in the object's first line so that a behaviour's frame time costs no other.
  const Clock& clock() const { return *clock_; }
  const ObjectHandle& handle() const { return handle_; }
  // Position in creation order; later objects have larger serials.
  std::uint64_t serial() const { return serial_; }
  // Destroy was asked for; the object goes at the end of the frame and exists until then.
  bool isDestroyed() const { return destroyed_; }
  bool keptBetweenScenes() const { return kept_; }

 private:
  friend class ObjectRegistry;
  friend class Transform;
  GameObject(ObjectRegistry& registry, std::string name);

  Component& attach(std::unique_ptr<Component> component, const TypeInfo& type);
  // Called after the parent or an active flag changed: sends the enable and disable hooks to every object
  // of the subtree whose active-in-hierarchy flag flipped.
  void hierarchyChanged(bool wasActive);
  void refreshActive(bool parentActive);

  // The object's first cache line holds what the update and physics passes read of every object each
  // frame: layer, active flags and the hot part of the transform. With ten thousand objects those passes
  // wait on memory, and one line per object instead of three is most of their cost. The clock is there for
  // every behaviour's frame time; the flags no pass reads share a byte to make room for it.
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  // Hooks run only once the object has left its creation stage (a scene load wakes objects after every
  // object of the file exists).
  bool live_ : 1 = false;
  bool destroyed_ : 1 = false;
  bool kept_ : 1 = false;
  const Clock* clock_;
  Transform transform_;
  ObjectRegistry* registry_;
  ObjectHandle handle_;
  std::uint64_t serial_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
};

// Every behaviour reads it each frame: inline, where GameObject is complete.
inline Transform& Component::transform() const { return object_->transform(); }

template <class T>
T* GameObject::getComponent() const {
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
  }
  return found;
}

template <class T>
T& GameObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from platform::Component");
  static_assert(requires { T::typeInfo(); },
                "addComponent<T>: T needs `static const platform::TypeInfo& typeInfo()` built with describe<T>()");
  return static_cast<T&>(attach(std::make_unique<T>(), T::typeInfo()));
}

}  // namespace platform
