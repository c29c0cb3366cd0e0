/*
 * Holds a list of non-owning pointers that add() and remove() maintain and afterRoutines() walks
 * once per call. While that walk runs, a removed entry becomes null instead of being erased, so
 * the positions of the others do not shift; the nulls are swept out when the walk ends.
 * modelTint() uses no list and asks the components on the model's parent.
 */
#include "platform/animation/AnimationSystem.hpp"

#include <algorithm>

#include "platform/animation/ModelAnimation.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace platform {

AnimationSystem::AnimationSystem(ObjectRegistry& objects) : objects_(&objects) {
  objects.provide<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem() {
  // Withdraws only its own registration, so another system provided since then stays in place.
  if (objects_->service<AnimationSystem>() == this) objects_->provide<AnimationSystem>(nullptr);
}

void AnimationSystem::add(ModelAnimation& animation) {
  // A second add() of the same component is ignored, otherwise it would advance twice per frame.
  if (std::find(animations_.begin(), animations_.end(), &animation) == animations_.end()) {
    animations_.push_back(&animation);
  }
}

void AnimationSystem::remove(ModelAnimation& animation) {
  auto found = std::find(animations_.begin(), animations_.end(), &animation);
  if (found == animations_.end()) return;
  if (advancing_) {
    *found = nullptr;
    holes_ = true;
  } else {
    animations_.erase(found);
  }
}

std::size_t AnimationSystem::count() const {
  return static_cast<std::size_t>(std::count_if(animations_.begin(), animations_.end(),
                                                [](const ModelAnimation* animation) { return animation != nullptr; }));
}

void AnimationSystem::afterRoutines() {
  const Clock& clock = objects_->clock();
  const float dt = clock.deltaTime();
  const std::int64_t frame = clock.frame();
  advancing_ = true;
  // Components enabled during the pass (by an end message) start with the next frame.
  const std::size_t count = animations_.size();
  // Goes by index because add() may reallocate the vector during advance().
  for (std::size_t i = 0; i < count; ++i) {
    ModelAnimation* animation = animations_[i];
    if (animation != nullptr && animation->enabled) animation->advance(dt, frame);
  }
  advancing_ = false;
  if (holes_) {
    holes_ = false;
    animations_.erase(std::remove(animations_.begin(), animations_.end(), nullptr), animations_.end());
  }
}

Color AnimationSystem::modelTint(const GameObject& model) {
  const Transform* parent = model.transform().parent();
  if (parent == nullptr) return {};
  // The first component posing this model decides; later ones are not asked.
  for (ModelAnimation* animation : parent->gameObject().getComponents<ModelAnimation>()) {
    if (animation->model() == &model) return animation->tint();
  }
  return {};
}

}  // namespace platform
