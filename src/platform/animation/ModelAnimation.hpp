#pragma once

#include <cstdint>

#include "platform/animation/ModelPose.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace platform {

class GameObject;
class Transform;

// Base of the components that pose an object's model child from clips (the animation player and the
// animator). Clips never move the object itself, only its model child, so they never fight the logic that
// moves the object:
// - The model child is the direct child named "Model" if there is one, else the first child. An object
//   without children has nothing to animate: its clips still run (lengths, events and "is playing" behave
//   the same) and one warning names the object.
// - The child's placement when it is first posed is its rest pose; a pose's offsets are applied to it
//   (position added, Euler angles added, scale multiplied). A different child taking the model's place
//   (the old one removed or moved away) becomes the model with its own rest pose.
// - The colour channel becomes tint(): the renderer multiplies the model's colour by it.
// While its object is active the component is registered with the AnimationSystem, which calls advance()
// once per frame with the frame's scaled time.
class ModelAnimation : public Component {
 public:
  void onEnable() override;
  void onDisable() override;

  // Moves the clips by `dt` seconds of scaled time in `frame` and poses the model.
  virtual void advance(float dt, std::int64_t frame) = 0;

  // The model child as it was last posed, or null.
  GameObject* model() const;
  const Color& tint() const { return tint_; }

  // The child that the rules above pick for `owner`, or null.
  static Transform* findModel(const GameObject& owner);

 protected:
  void applyPose(const ModelPose& pose);
  // The frame being run (-1 before the first), for clips started outside advance().
  std::int64_t currentFrame() const;

 private:
  Ref<Transform> model_;
  Vec3 restPosition_{0.0f};
  Vec3 restEuler_{0.0f};
  Vec3 restScale_{1.0f};
  Color tint_{};
  bool applied_ = false;
  ModelPose lastPose_;
  bool warnedNoModel_ = false;
};

}  // namespace platform
