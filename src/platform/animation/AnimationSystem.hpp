#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/WorldSystem.hpp"

namespace platform {

class GameObject;
class ModelAnimation;
class ObjectRegistry;

// Advances every animation player and animator of the world in frame step 8 (after the routines), by the
// frame's scaled time, so at time scale 0 every clip and fade holds. Components register themselves while
// their object is active (ModelAnimation::onEnable/onDisable) and are advanced in the order they were
// enabled; a disabled component (`enabled` false) is skipped.
//
// The system provides itself to the registry; it must be destroyed before the registry (it is made
// after it), and a component that outlives it simply stops being advanced.
class AnimationSystem final : public WorldSystem {
 public:
  explicit AnimationSystem(ObjectRegistry& objects);
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;
  ~AnimationSystem() override;

  void afterRoutines() override;

  void add(ModelAnimation& animation);
  void remove(ModelAnimation& animation);
  std::size_t count() const;

  // The colour tint an animation on `model`'s parent gives `model` (its model child); white otherwise.
  // The renderer multiplies the model's own colour by it.
  static Color modelTint(const GameObject& model);

 private:
  ObjectRegistry* objects_;
  std::vector<ModelAnimation*> animations_;
  // Removal while advancing (an end message that deactivates an object) only clears the slot.
  bool advancing_ = false;
  bool holes_ = false;
};

}  // namespace platform
