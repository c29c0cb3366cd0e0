#pragma once

#include <memory>
#include <string>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationLibrary.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/AnimationTypes.hpp"
#include "platform/animation/Animator.hpp"
#include "support/WorldFixture.hpp"

namespace animationtest {

using platform::AnimationClip;

// A clip that holds one position offset for its whole length, so a blend of two of them reads directly
// as the weighted sum of their offsets.
inline AnimationClip holdClip(const std::string& name, platform::Vec3 offset, float length, AnimationClip::Wrap wrap) {
  AnimationClip::Tracks tracks;
  tracks.position = {{0.0f, offset}, {length, offset}};
  return AnimationClip(name, wrap, std::move(tracks));
}

// A clip whose x offset equals its time (1 unit per second), so the model's x reads the clip's time.
inline AnimationClip rampClip(const std::string& name, float length, AnimationClip::Wrap wrap) {
  AnimationClip::Tracks tracks;
  tracks.position = {{0.0f, platform::Vec3(0.0f)}, {length, platform::Vec3(length, 0.0f, 0.0f)}};
  return AnimationClip(name, wrap, std::move(tracks));
}

// A world with the animation types, a clip library and the animation system.
class AnimationFixture : public testsupport::WorldFixture {
 protected:
  AnimationFixture() {
    platform::registerAnimationTypes(types_);
    world().addAssetKind("clip", clips_.lookup());
    system_ = std::make_unique<platform::AnimationSystem>(world().objects());
    world().addSystem(*system_);
  }
  ~AnimationFixture() override {
    system_.reset();
    world_.reset();
  }

  platform::GameObject& build(const std::string& objects) {
    return *world().buildObjects(platform::Json::parse(objects)).front();
  }
  // An object "Actor" with a model child "Model" (rest position (0, 1, 0)) and an animation player.
  platform::AnimationPlayer& actor(const std::string& player = R"({"type": "AnimationPlayer"})") {
    platform::GameObject& object = build(R"([{"name": "Actor", "transform": {"position": [5, 0, 0]},
        "components": [)" + player + R"(],
        "children": [{"name": "Model", "transform": {"position": [0, 1, 0]}}]}])");
    return *object.getComponent<platform::AnimationPlayer>();
  }
  platform::Transform& model(platform::AnimationPlayer& player) {
    return *player.gameObject().transform().find("Model");
  }

  platform::AnimationLibrary clips_;
  std::unique_ptr<platform::AnimationSystem> system_;
};

}  // namespace animationtest
