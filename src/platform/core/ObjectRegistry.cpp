#include "platform/core/ObjectRegistry.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

namespace {

// Most objects carry no tag; indexing them would only make every removal move a list as long as the
// scene. A search for "Untagged" walks the objects instead.
constexpr std::string_view kUntagged = "Untagged";

// Index of the item with that key in a list sorted by key.
template <class Item, class KeyOf>
std::size_t positionOf(const std::vector<Item>& list, std::uint64_t key, KeyOf keyOf) {
  auto at = std::lower_bound(list.begin(), list.end(), key,
                             [&](const Item& item, std::uint64_t wanted) { return keyOf(item) < wanted; });
  return static_cast<std::size_t>(at - list.begin());
}

// Removes the items at the given positions, keeping the order of the rest.
template <class Item>
void eraseAt(std::vector<Item>& list, std::vector<std::size_t>& positions) {
  if (positions.empty()) return;
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::size_t write = positions.front();
  std::size_t next = 0;
  for (std::size_t read = positions.front(); read < list.size(); ++read) {
    if (next < positions.size() && positions[next] == read) {
      ++next;
      continue;
    }
    list[write++] = std::move(list[read]);
  }
  list.resize(write);
}

}  // namespace

GameObject* ObjectHandle::get() const { return registry != nullptr ? registry->resolve(*this) : nullptr; }

ObjectRegistry::ObjectRegistry(Log& log, std::uint64_t seed) : log_(&log), random_(seed), routines_(clock_, log) {}

ObjectRegistry::~ObjectRegistry() {
  // Routine frames may hold references into objects; end them first, without resuming.
  routines_.cancelAll();
  objects_.clear();
}

GameObject* ObjectRegistry::resolve(const ObjectHandle& handle) const {
  if (handle.registry != this || handle.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.index];
  return slot.generation == handle.generation ? slot.object : nullptr;
}

GameObject& ObjectRegistry::createObject(std::string name, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].object = object.get();
  object->handle_ = ObjectHandle{this, index, slots_[index].generation};
  object->serial_ = nextSerial_++;
  GameObject& created = *object;
  objects_.add(std::move(object), created.serial_);
  if (created.tag_ != kUntagged) tags_[created.tag_].push_back(&created);
  if (parent != nullptr) {
    created.transform_.parent_ = parent;
    parent->children_.push_back(&created.transform_);
    created.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  }
  return created;
}

void ObjectRegistry::componentAttached(GameObject& object, Component& component) {
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    behaviours_.push_back({behaviour, component.serial_});
    pendingStart_.push_back(behaviour);
  }
  // A component added to a live, active object wakes at once.
  if (object.live_ && object.activeInHierarchy_ && !component.awoken_) {
    component.awoken_ = true;
    component.awake();
    component.onEnable();
  }
}

void ObjectRegistry::wake(GameObject& root) {
  // Tree order: the root, then each child's subtree. Collected first, because an awake() may clone or
  // re-parent objects.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    order.push_back(object);
    const auto& children = object->transform_.children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(&(*child)->gameObject());
  }
  for (GameObject* object : order) object->live_ = true;
  for (GameObject* object : order) {
    if (object->activeInHierarchy_) enableComponents(*object);
  }
}

void ObjectRegistry::enableComponents(GameObject& object) {
  const auto& components = object.components_;
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& component = *components[i];
    if (!component.awoken_) {
      component.awoken_ = true;
      component.awake();
    }
    // awake() may have deactivated the object.
    if (object.activeInHierarchy_) component.onEnable();
  }
}

void ObjectRegistry::activationChanged(GameObject& object, bool active) {
  if (active) {
    enableComponents(object);
  } else {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
      if (object.components_[i]->awoken_) object.components_[i]->onDisable();
    }
  }
}

void ObjectRegistry::tagChanged(GameObject& object, const std::string& oldTag) {
  if (oldTag != kUntagged) {
    auto& oldList = tags_[oldTag];
    oldList.erase(std::remove(oldList.begin(), oldList.end(), &object), oldList.end());
  }
  if (object.tag_ == kUntagged) return;
  // Keep each tag's list in creation order, so "the first found" stays the oldest.
  auto& list = tags_[object.tag_];
  auto at = std::lower_bound(list.begin(), list.end(), &object,
                             [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  list.insert(at, &object);
}

GameObject* ObjectRegistry::findWithTag(std::string_view tag) const {
  if (tag == kUntagged) {
    for (const auto& object : objects_) {
      if (object->activeInHierarchy_ && object->tag_ == kUntagged) return object.get();
    }
    return nullptr;
  }
  auto found = tags_.find(tag);
  if (found == tags_.end()) return nullptr;
  for (GameObject* object : found->second) {
    if (object->activeInHierarchy_) return object;
  }
  return nullptr;
}

std::vector<GameObject*> ObjectRegistry::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> all;
  if (tag == kUntagged) {
    for (const auto& object : objects_) {
      if (object->activeInHierarchy_ && object->tag_ == kUntagged) all.push_back(object.get());
    }
    return all;
  }
  auto found = tags_.find(tag);
  if (found == tags_.end()) return all;
  for (GameObject* object : found->second) {
    if (object->activeInHierarchy_) all.push_back(object);
  }
  return all;
}

GameObject* ObjectRegistry::find(std::string_view name) const {
  for (const auto& object : objects_) {
    if (object->activeInHierarchy_ && object->name_ == name) return object.get();
  }
  return nullptr;
}

GameObject& ObjectRegistry::cloneTree(const GameObject& source, Transform* parent, CloneMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject& copy = createObject(source.name_, parent);
  map.objects.emplace(&source, &copy);
  copy.layer_ = source.layer_;
  if (source.tag_ != copy.tag_) copy.setTag(source.tag_);
  copy.activeSelf_ = source.activeSelf_;
  copy.activeInHierarchy_ = source.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  copy.transform_.localPosition_ = source.transform_.localPosition_;
  copy.transform_.localEuler_ = source.transform_.localEuler_;
  copy.transform_.localRotation_ = source.transform_.localRotation_;
  copy.transform_.localScale_ = source.transform_.localScale_;
  for (const auto& component : source.components_) {
    Component& made = copy.attach(component->type().create(), component->type());
    // Only a change is written: a write makes the physics world look at every collider's flag once.
    if (!component->enabled) made.enabled = false;
    map.components.emplace(component.get(), &made);
    pairs.emplace_back(component.get(), &made);
  }
  for (Transform* child : source.transform_.children()) cloneTree(child->gameObject(), &copy.transform_, map, pairs);
  return copy;
}

GameObject& ObjectRegistry::instantiateAt(const GameObject& source, Transform* parent, const Vec3* position,
                                          const Quat* rotation) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // The copy is built apart and attached at the end, so a copy placed inside its own source is not copied
  // again while the source tree is being walked.
  GameObject& root = cloneTree(source, nullptr, map, pairs);
  // Field values are copied once every object of the tree exists, so references can be remapped.
  for (const auto& [from, to] : pairs) {
    for (const FieldInfo& field : from->type().fields) {
      if (field.designer) field.copy(*from, *to, map);
    }
  }
  if (parent == nullptr) {
    root.transform_.setPosition(position != nullptr ? *position : source.transform_.position());
    if (rotation != nullptr) {
      root.transform_.setRotation(*rotation);
    } else if (source.transform_.parent() == nullptr) {
      root.transform_.setLocalEulerAngles(source.transform_.localEuler_);
    } else {
      root.transform_.setRotation(source.transform_.rotation());
    }
  } else {
    // Local placement of the source under the new parent, as a template keeps its layout.
    bool active = root.activeSelf_ && parent->gameObject().activeInHierarchy_;
    root.transform_.parent_ = parent;
    parent->children_.push_back(&root.transform_);
    if (!active) root.refreshActive(false);
    if (position != nullptr) root.transform_.setPosition(*position);
    if (rotation != nullptr) root.transform_.setRotation(*rotation);
  }
  wake(root);
  return root;
}

GameObject& ObjectRegistry::instantiate(const GameObject& source) { return instantiateAt(source, nullptr, nullptr, nullptr); }

GameObject& ObjectRegistry::instantiate(const GameObject& source, const Vec3& position, const Quat& rotation) {
  return instantiateAt(source, nullptr, &position, &rotation);
}

GameObject& ObjectRegistry::instantiate(const GameObject& source, Transform* parent) {
  return instantiateAt(source, parent, nullptr, nullptr);
}

void ObjectRegistry::destroy(GameObject& object, double seconds) {
  if (object.registry_ != this || object.destroyed_) return;
  if (seconds > 0.0) {
    timers_.push_back({clock_.nowNanos() + Clock::toNanos(seconds), object.handle_});
    return;
  }
  markDestroyed(object);
}

void ObjectRegistry::markDestroyed(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  marked_.push_back(&object);
  for (Transform* child : object.transform_.children()) markDestroyed(child->gameObject());
}

void ObjectRegistry::discard(const std::vector<GameObject*>& objects) {
  for (GameObject* object : objects) {
    if (!object->live_) markDestroyed(*object);
  }
  removeMarked();
}

void ObjectRegistry::keepBetweenScenes(GameObject& object) {
  std::vector<GameObject*> stack{&object.transform_.root().gameObject()};
  while (!stack.empty()) {
    GameObject* node = stack.back();
    stack.pop_back();
    node->kept_ = true;
    for (Transform* child : node->transform_.children()) stack.push_back(&child->gameObject());
  }
}

void ObjectRegistry::runStart() {
  // Only behaviours waiting at the start of the phase: those created during it start next frame.
  std::vector<Behaviour*> waiting;
  waiting.swap(pendingStart_);
  std::vector<Behaviour*> later;
  for (Behaviour* behaviour : waiting) {
    GameObject& object = behaviour->gameObject();
    if (object.activeInHierarchy_ && behaviour->enabled && behaviour->awoken_) {
      behaviour->started_ = true;
      behaviour->start();
    } else {
      later.push_back(behaviour);
    }
  }
  // Keep creation order: those still waiting come before any created during the phase.
  later.insert(later.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(later);
}

void ObjectRegistry::ensureStarted(Behaviour& behaviour) {
  if (behaviour.started_ || !behaviour.awoken_ || !behaviour.enabled || !behaviour.object_->activeInHierarchy_) return;
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &behaviour), pendingStart_.end());
  behaviour.started_ = true;
  behaviour.start();
}

void ObjectRegistry::runUpdate() {
  const std::size_t count = behaviours_.size();
  // With thousands of behaviours the loop waits on memory: each one's object is elsewhere in the arena.
  // Asking for them a few behaviours ahead lets those fetches overlap.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) __builtin_prefetch(behaviours_[i + 2 * kAhead].behaviour);
    if (i + kAhead < count) {
      // The object's first line holds its active flags and the hot part of its transform.
      if (const Behaviour* ahead = behaviours_[i + kAhead].behaviour) __builtin_prefetch(ahead->object_);
    }
    Behaviour* behaviour = behaviours_[i].behaviour;
    if (behaviour != nullptr && behaviour->started_ && behaviour->enabled && behaviour->object_->activeInHierarchy_) {
      behaviour->update();
    }
  }
}

void ObjectRegistry::broadcastFocus(bool focused) {
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = behaviours_[i].behaviour;
    if (behaviour != nullptr && behaviour->started_ && behaviour->enabled && behaviour->object_->activeInHierarchy_) {
      behaviour->onApplicationFocus(focused);
    }
  }
}

void ObjectRegistry::endFrame() {
  if (!timers_.empty()) {
    std::vector<Timer> waiting;
    for (const Timer& timer : timers_) {
      if (timer.dueNanos <= clock_.nowNanos()) {
        if (GameObject* object = resolve(timer.object)) markDestroyed(*object);
      } else {
        waiting.push_back(timer);
      }
    }
    timers_.swap(waiting);
  }
  removeMarked();
}

void ObjectRegistry::clearScene() {
  for (const auto& object : objects_) {
    if (!object->kept_) markDestroyed(*object);
  }
  removeMarked();
}

void ObjectRegistry::clearAll() {
  for (const auto& object : objects_) markDestroyed(*object);
  removeMarked();
}

void ObjectRegistry::removeMarked() {
  if (marked_.empty()) return;
  // onDestroy() may destroy further objects; they go in the same removal.
  std::vector<GameObject*> dying;
  while (!marked_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(marked_);
    std::sort(batch.begin(), batch.end(), [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    for (GameObject* object : batch) {
      // A child created or moved under the object after it was marked goes with it.
      for (Transform* child : object->transform_.children()) markDestroyed(child->gameObject());
      for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component& component = *object->components_[i];
        if (!component.awoken_) continue;
        if (object->activeInHierarchy_) component.onDisable();
        component.onDestroy();
      }
      dying.push_back(object);
    }
  }
  if (!routines_.empty()) routines_.cancelOwnedByDestroyed();

  // The lists are kept in creation order, so each removed item is found by binary search and only the
  // part after the first removed item moves; nothing scans the whole scene per removal.
  for (GameObject* object : dying) {
    for (const auto& component : object->components_) {
      if (dynamic_cast<Behaviour*>(component.get()) == nullptr) continue;
      auto at = std::lower_bound(behaviours_.begin(), behaviours_.end(), component->serial_,
                                 [](const BehaviourEntry& b, unsigned long long serial) { return b.serial < serial; });
      if (at != behaviours_.end() && at->serial == component->serial_ && at->behaviour != nullptr) {
        at->behaviour = nullptr;
        ++behaviourHoles_;
      }
    }
  }
  if (behaviourHoles_ > 0 && behaviourHoles_ * 8 >= behaviours_.size()) {
    std::erase_if(behaviours_, [](const BehaviourEntry& b) { return b.behaviour == nullptr; });
    behaviourHoles_ = 0;
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](const Behaviour* b) { return b->gameObject().destroyed_; }),
                      pendingStart_.end());

  std::unordered_map<std::vector<GameObject*>*, std::vector<std::size_t>> tagPositions;
  for (GameObject* object : dying) {
    if (object->tag_ == kUntagged) continue;
    auto& list = tags_[object->tag_];
    tagPositions[&list].push_back(positionOf(list, object->serial_, [](GameObject* o) { return o->serial_; }));
  }
  for (auto& [list, at] : tagPositions) eraseAt(*list, at);

  for (GameObject* object : dying) {
    Transform* parent = object->transform_.parent_;
    if (parent != nullptr && !parent->gameObject().destroyed_) parent->detachChild(&object->transform_);
    Slot& slot = slots_[object->handle_.index];
    slot.object = nullptr;
    ++slot.generation;
    freeSlots_.push_back(object->handle_.index);
  }
  // The objects themselves go here, with their components, in creation order as their list holds them.
  std::vector<ObjectList::Entry*> entries;
  for (GameObject* object : dying) {
    if (ObjectList::Entry* entry = objects_.find(object->serial_)) entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end());
  for (ObjectList::Entry* entry : entries) objects_.remove(*entry);
  objects_.compactIfSparse();
}

}  // namespace platform
