#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/ObjectList.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/RoutineScheduler.hpp"
#include "platform/core/StringHash.hpp"

namespace platform {

class Log;

// Owns the objects of a running scene (or of the template library) and runs the object side of the
// frame: the start and update phases and the end-of-frame removal. It keeps objects in creation order,
// an index by tag, and a generation per slot so references to removed objects read as absent.
//
// Nothing is removed while a phase iterates: destroy() marks an object (and its children), and
// endFrame() removes the marked ones after their onDestroy(). Objects created during a phase join the
// lists at the end and are not visited by that phase.
class ObjectRegistry {
 public:
  explicit ObjectRegistry(Log& log, std::uint64_t seed = 0);
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;
  ~ObjectRegistry();

  // A new object in its creation stage: its hooks wait until wake() is called on it or an ancestor.
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Ends the creation stage of a tree: awake() and onEnable() for each active object, in tree order.
  void wake(GameObject& root);
  // Clones an object tree (a template from the library, or a live object) with its components and
  // designer values; references that point inside the tree are moved to the copy. The copy is named after
  // its source, placed at the source's placement unless one is given, and woken at once.
  GameObject& instantiate(const GameObject& source);
  GameObject& instantiate(const GameObject& source, const Vec3& position, const Quat& rotation);
  GameObject& instantiate(const GameObject& source, Transform* parent);
  // Marks an object and its children for removal at the end of this frame, or once `seconds` of scaled
  // time have passed.
  void destroy(GameObject& object, double seconds = 0.0);
  // Removes objects still in their creation stage at once, without hooks (a load that failed).
  void discard(const std::vector<GameObject*>& objects);
  // The object's whole tree survives scene loads.
  void keepBetweenScenes(GameObject& object);

  // The first active object with the tag, in creation order, or null.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // The first active object with that name, in creation order, or null.
  GameObject* find(std::string_view name) const;
  // Components of exactly or derived from T on active objects, in creation order.
  template <class T>
  T* findObjectOfType() const;
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  const ObjectList& objects() const { return objects_; }
  GameObject* resolve(const ObjectHandle& handle) const;

  // Starts a behaviour now if it is due to start (awoken, enabled, on an active object) and has not: a
  // behaviour gets start() before its first trigger contact, even when the contact comes in the physics
  // step that precedes its start phase.
  void ensureStarted(Behaviour& behaviour);

  // Frame phases, in the frame's order.
  void runStart();
  void runUpdate();
  // Tells every started behaviour on an active object that the application lost or regained focus.
  void broadcastFocus(bool focused);
  // Destroy-after timers that are due, then onDestroy() and removal of every marked object.
  void endFrame();
  // Destroys every object that is not kept between scenes and removes it now (a scene load).
  void clearScene();
  // Destroys every object, kept ones included, and removes it now (the end of the program).
  void clearAll();

  Log& log() const { return *log_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }

  // The engine's systems (physics, audio, the world, …) register here, so components of a folder that
  // cannot see the others can still find them.
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto found = services_.find(std::type_index(typeid(T)));
    return found == services_.end() ? nullptr : static_cast<T*>(found->second);
  }

 private:
  friend class GameObject;
  struct Slot {
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
  };
  struct Timer {
    std::int64_t dueNanos;
    ObjectHandle object;
  };

  void componentAttached(GameObject& object, Component& component);
  void tagChanged(GameObject& object, const std::string& oldTag);
  void activationChanged(GameObject& object, bool active);
  void enableComponents(GameObject& object);
  void markDestroyed(GameObject& object);
  void removeMarked();
  GameObject& cloneTree(const GameObject& source, Transform* parent, CloneMap& map,
                        std::vector<std::pair<const Component*, Component*>>& pairs);
  GameObject& instantiateAt(const GameObject& source, Transform* parent, const Vec3* position, const Quat* rotation);

  Log* log_;
  Clock clock_;
  Random random_;
  RoutineScheduler routines_;
  std::uint64_t nextSerial_ = 0;
  unsigned long long nextComponentSerial_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  ObjectList objects_;
  std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> tags_;
  // Every behaviour in attach order. A removed one leaves a hole (null, its serial kept for the binary
  // search) that the phases skip; the holes are closed once they are an eighth of the list, so a removal
  // near the front of ten thousand behaviours does not move all of them every frame.
  struct BehaviourEntry {
    Behaviour* behaviour;
    unsigned long long serial;
  };
  std::vector<BehaviourEntry> behaviours_;
  std::size_t behaviourHoles_ = 0;
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> marked_;
  std::vector<Timer> timers_;
  std::unordered_map<std::type_index, void*> services_;
};

template <class T>
T* ObjectRegistry::findObjectOfType() const {
  for (const auto& object : objects_) {
    if (!object->activeInHierarchy()) continue;
    if (T* found = object->getComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> ObjectRegistry::findObjectsOfType() const {
  std::vector<T*> found;
  for (const auto& object : objects_) {
    if (!object->activeInHierarchy()) continue;
    for (T* component : object->getComponents<T>()) found.push_back(component);
  }
  return found;
}

}  // namespace platform
