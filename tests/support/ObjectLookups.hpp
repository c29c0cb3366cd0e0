#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace testsupport {

// Finding a scene's objects by name, as the fixtures' tests do. Clones are named after their template, so
// a name may stand for several objects; objects destroyed in this frame are still there until its end.
class ObjectLookups {
 public:
  virtual ~ObjectLookups() = default;

  // The first object of that name, inactive or destroyed ones included, or null.
  platform::GameObject* named(const std::string& name) {
    for (const auto& object : lookupRegistry().objects()) {
      if (object->name() == name) return object.get();
    }
    return nullptr;
  }
  // The same, failing the test when there is none.
  platform::GameObject& object(const std::string& name) {
    platform::GameObject* found = named(name);
    if (found == nullptr) throw std::runtime_error("no object named " + name);
    return *found;
  }
  template <class T>
  T& component(const std::string& name) {
    T* found = object(name).getComponent<T>();
    if (found == nullptr) throw std::runtime_error("no such component on " + name);
    return *found;
  }
  // Objects of that name not destroyed, in creation order.
  std::vector<platform::GameObject*> live(const std::string& name) {
    std::vector<platform::GameObject*> found;
    for (const auto& object : lookupRegistry().objects()) {
      if (object->name() == name && !object->isDestroyed()) found.push_back(object.get());
    }
    return found;
  }
  platform::GameObject* firstLive(const std::string& name) {
    std::vector<platform::GameObject*> found = live(name);
    return found.empty() ? nullptr : found.front();
  }
  std::size_t countNamed(const std::string& name) {
    std::size_t n = 0;
    for (const auto& object : lookupRegistry().objects()) n += object->name() == name ? 1 : 0;
    return n;
  }

 protected:
  virtual platform::ObjectRegistry& lookupRegistry() = 0;
};

}  // namespace testsupport
