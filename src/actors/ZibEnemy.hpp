#pragma once

#include <string>
#include <vector>

#include "actors/TouchFunction.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Transform.hpp"

namespace platform {
struct TypeInfo;
}

namespace Quorrel {

// The behaviour of every enemy and boss template. The spawner clones it at the far end of a lane, turned to
// face the player, and sends it "SetSpeed" before its scene start. It plays its spawn clip standing still,
// then walks along its own forward axis at `moveSpeed` times the multiplier shared by all enemies. Shots
// send "ChangeHealth"; at 0 health or below it clones its death effect, reports the kill to the controller
// ("ChangeKillCount" 1, "HitBonus" with its transform, "ChangeStreak" 1, in that order, so the bonus uses
// the streak from before this kill) and removes itself. Contact with an object tagged `touchTargetTag` runs
// its touch functions (how an enemy hurts the player) and its attack clip; it neither stops nor dies then.
//
// An enemy dies once: a second Die before its removal (a lethal shot and "Die" from the controller's
// KillAll in the same frame) does nothing, so one enemy never counts as two kills.
// An animation player without the clip a step plays first (no spawn clip, no attack clip) counts that
// clip's length as 0: the routine goes on in the next frame, and an enemy without a spawn clip walks then.
// An enemy without an animation player stays spawning until "EndSpawning" reaches it by name.
class ZibEnemy final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  // One multiplier for every enemy's walk, changed by "SetSpeedMultiplier". It belongs to the class and
  // lives as long as the program: a scene load by itself does not reset it.
  static inline float speedMultiplier = 1.0f;

  platform::Ref<platform::Transform> thisTransform;
  platform::Ref<platform::GameObject> GameController;
  float health = 3.0f;
  float healthMax = 0.0f;
  bool isBoos = false;
  float hurtTime = 1.0f;
  bool isHurt = false;
  platform::TemplateRef deathEffect;
  platform::Ref<platform::Transform> lowHealthEffect;
  float moveSpeed = 1.0f;
  std::string touchTargetTag = "Player";
  std::vector<Types::TouchFunction> touchFunctions;
  platform::AssetRef<platform::AnimationClip> spawnAnimation;
  platform::AssetRef<platform::AnimationClip> hurtAnimation;
  platform::AssetRef<platform::AnimationClip> moveAnimation;
  platform::AssetRef<platform::AnimationClip> attackAnimation;
  platform::AssetRef<platform::SoundClip> soundHitTarget;
  platform::AssetRef<platform::SoundClip> soundHurt;
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;
  bool isSpawning = true;

  void start() override;
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;

  void EndSpawning();
  void SetSpeed(float setValue);
  void SetSpeedMultiplier(float setValue);
  platform::Routine ChangeHealth(float changeValue);
  void Die();
  platform::Routine PlayAnimation(platform::AssetRef<platform::AnimationClip> firstAnimation,
                                  platform::AssetRef<platform::AnimationClip> defaultAnimation);

 private:
  void updateClipSpeed();

  // Set by the first Die; the object is gone at the end of that frame.
  bool dead_ = false;
};

}  // namespace Quorrel
