#pragma once

#include <cstdint>
#include <type_traits>

namespace platform {

class GameObject;
class ObjectRegistry;

// Names one object of a registry by slot and generation. A slot is reused only with a new generation, so a
// handle to a removed object reads as absent instead of reaching whatever took its place.
struct ObjectHandle {
  ObjectRegistry* registry = nullptr;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  GameObject* get() const;
  bool operator==(const ObjectHandle&) const = default;
};

// A reference to a scene object, its transform or one of its components. It reads as absent once the
// object has been removed (at the end of the frame in which it was destroyed), so a held scene object
// "counts as present only while that object exists". Components live as long as their object, so the
// object's handle guards the pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null reference reads naturally as `ref = nullptr`
  Ref(T* target);         // NOLINT: taking a reference to a live target is the common case
  Ref(T& target) : Ref(&target) {}  // NOLINT

  T* get() const { return handle_.get() != nullptr ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  // The object this reference guards; for a removed target, the stale handle.
  const ObjectHandle& handle() const { return handle_; }
  // The pointer without the liveness check, for remapping clones only.
  T* unchecked() const { return target_; }

 private:
  ObjectHandle handle_;
  T* target_ = nullptr;
};

}  // namespace platform

#include "platform/core/GameObject.hpp"

namespace platform {

template <class T>
Ref<T>::Ref(T* target) : target_(target) {
  if (target == nullptr) return;
  if constexpr (std::is_base_of_v<GameObject, T>) {
    handle_ = target->handle();
  } else {
    handle_ = target->gameObject().handle();
  }
}

}  // namespace platform
