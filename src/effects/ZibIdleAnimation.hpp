#pragma once

#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Gives an animated object a little life through its own animation player: at scene start it plays the
// intro clip once, then the idle clip, and from then on, after a random wait of `randomAnimationDelay`
// seconds, one clip picked at random from `randomAnimations`, again and again while the object exists.
//
// Contract: clips are played by their names, so the player must hold every random clip; the intro and idle
// clips are added to it here when it lacks them. An object without an animation player does nothing. An
// empty list entry, when picked, plays nothing and adds no wait. Without an intro clip the intro lasts no
// time (the idle clip follows in the next frame). All waits are scaled game time, so they hold at time
// scale 0. The idle clip is never played again once the random loop runs.
class ZibIdleAnimation final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::AssetRef<platform::AnimationClip> firstAnimation;
  platform::AssetRef<platform::AnimationClip> idleAnimation;
  std::vector<platform::AssetRef<platform::AnimationClip>> randomAnimations;
  platform::Vec2 randomAnimationDelay{3.0f, 10.0f};
  float animationDelay = 0.0f;

  void start() override;

  platform::Routine IntroAnimation();
  // One cycle of the random loop; it starts the next cycle as its last step.
  platform::Routine RandomAnimation();
};

}  // namespace Quorrel
