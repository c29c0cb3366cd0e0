#include "effects/ZibIdleAnimation.hpp"

#include <cstddef>
#include <string>

#include "platform/animation/AnimationPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibIdleAnimation::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibIdleAnimation>("ZibIdleAnimation")
                                             .field("firstAnimation", &ZibIdleAnimation::firstAnimation)
                                             .field("idleAnimation", &ZibIdleAnimation::idleAnimation)
                                             .field("randomAnimations", &ZibIdleAnimation::randomAnimations)
                                             .field("randomAnimationDelay", &ZibIdleAnimation::randomAnimationDelay)
                                             .state("animationDelay", &ZibIdleAnimation::animationDelay);
  return info;
}

namespace {

// The player plays by name only, so a clip it should play must be held under that name.
void holdClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip) {
  if (clip && player.clip(clip->name()) == nullptr) player.addClip(*clip, clip->name());
}

// The list index for a draw r in [0, 1] over `count` entries, every entry equally likely. The integer part
// of r x count is one past the end for a draw of exactly 1; that draw takes the last entry.
std::size_t pickIndex(float r, std::size_t count) {
  const auto index = static_cast<std::size_t>(r * static_cast<float>(count));
  return index < count ? index : count - 1;
}

}  // namespace

void ZibIdleAnimation::start() {
  if (auto* player = gameObject().getComponent<platform::AnimationPlayer>()) {
    holdClip(*player, firstAnimation);
    holdClip(*player, idleAnimation);
  }
  startRoutine(IntroAnimation(), "IntroAnimation");
}

platform::Routine ZibIdleAnimation::IntroAnimation() {
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player == nullptr) co_return;
  if (firstAnimation) player->play(firstAnimation->name());
  // Without an intro clip the intro lasts no time; the wait still ends only in the next frame.
  co_await platform::wait(firstAnimation ? firstAnimation->length() : 0.0f);
  if (idleAnimation) player->play(idleAnimation->name());
  if (!randomAnimations.empty()) startRoutine(RandomAnimation(), "RandomAnimation");
}

platform::Routine ZibIdleAnimation::RandomAnimation() {
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player == nullptr) co_return;
  animationDelay = random().range(randomAnimationDelay.x, randomAnimationDelay.y);
  co_await platform::wait(animationDelay);
  if (!randomAnimations.empty()) {
    const std::size_t index = pickIndex(random().value(), randomAnimations.size());
    // A copy: the routine waits with it.
    const platform::AssetRef<platform::AnimationClip> picked = randomAnimations[index];
    if (picked) {
      player->play(picked->name());
      co_await platform::wait(picked->length());
    }
  }
  // A fresh routine per cycle: its first step (the next random wait) begins at once.
  startRoutine(RandomAnimation(), "RandomAnimation");
}

}  // namespace Quorrel
