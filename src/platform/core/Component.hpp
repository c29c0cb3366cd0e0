#pragma once

#include <cstddef>

#include "platform/core/EnabledFlag.hpp"
#include "platform/core/ObjectArena.hpp"

namespace platform {

class GameObject;
class Transform;
struct TypeInfo;
class Collider;
class ObjectRegistry;

// Base of everything attached to a scene object: the engine's own components (colliders, audio players,
// texts, …) and the game's behaviours. The hooks have empty defaults; a component overrides what it uses
// and never chains to the base.
//
// Order of the hooks, for every component of an object:
//   awake()     once, when the object is created active, or when it is first activated
//   onEnable()  right after awake(), and again each time the object becomes active in the hierarchy
//   onDisable() each time the object stops being active in the hierarchy
//   onDestroy() once, at the end of the frame in which the object was destroyed, if awake() ran
// Behaviours add start(), update() and onTriggerEnter() (see Behaviour).
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Components live in the object arena, next to the objects made with them (see ObjectArena).
  static void* operator new(std::size_t size) { return ObjectArena::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { ObjectArena::release(block, size); }

  GameObject& gameObject() const { return *object_; }
  // Defined in GameObject.hpp.
  inline Transform& transform() const;
  const TypeInfo& type() const { return *type_; }

  // A disabled component keeps its place but gets no start, update or trigger calls.
  EnabledFlag enabled = true;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class ObjectRegistry;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  // Attach order across the registry; keeps the behaviour list sorted for removal by binary search.
  unsigned long long serial_ = 0;
  bool awoken_ = false;
};

}  // namespace platform
