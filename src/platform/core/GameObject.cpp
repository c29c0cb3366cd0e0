/*
 * Carries out the changes to an object that its registry must hear of: tag, active state and new
 * components. Each change is stored first and reported after, so the registry sees the object in
 * its new state.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

GameObject::GameObject(ObjectRegistry& registry, std::string name)
    : clock_(&registry.clock()), transform_(*this), registry_(&registry), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string_view tag) {
  if (tag_ == tag) return;
  // The registry gets the old tag as well, since tag_ no longer holds it.
  std::string old = std::move(tag_);
  tag_ = std::string(tag);
  registry_->tagChanged(*this, old);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  hierarchyChanged(was);
}

void GameObject::hierarchyChanged(bool /*wasActive*/) {
  Transform* parent = transform_.parent();
  refreshActive(parent == nullptr || parent->gameObject().activeInHierarchy());
}

// A child switched off itself stays inactive when its parent comes on, as both flags must hold.
void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  bool was = activeInHierarchy_;
  activeInHierarchy_ = now;
  if (live_ && now != was) registry_->activationChanged(*this, now);
  // By index: an enable hook may re-parent objects of this subtree.
  for (std::size_t i = 0; i < transform_.children().size(); ++i) {
    // Passes the member, not now, because a hook may have changed it meanwhile.
    transform_.children()[i]->gameObject().refreshActive(activeInHierarchy_);
  }
}

Component& GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  component->object_ = this;
  component->type_ = &type;
  component->serial_ = registry_->nextComponentSerial_++;
  // Stays valid after the move below, which hands over the pointer and leaves the component in
  // place.
  Component& attached = *component;
  components_.push_back(std::move(component));
  registry_->componentAttached(*this, attached);
  return attached;
}

}  // namespace platform
