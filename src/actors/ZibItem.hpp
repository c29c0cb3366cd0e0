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

// The behaviour of every pickup template: an enemy with fewer parts. Cloned and sped like an enemy, it plays
// its spawn clip standing still, then walks along its own forward axis at `moveSpeed` (the enemies' shared
// multiplier does not touch it, so a freeze leaves pickups at full speed). When an object tagged
// `touchTargetTag` touches it, it runs its touch functions first (how a pickup's power reaches the
// controller), then is collected: it clones its pickup effect and reports to the controller exactly what a
// dying enemy reports ("ChangeKillCount" 1, "HitBonus" with its transform, "ChangeStreak" 1), and removes
// itself. Shots do not hurt it: its "ChangeHealth" waits 0.1 s and does nothing.
//
// A pickup is collected once: a second Die before its removal does nothing. Clip rules are the enemy's: a
// missing first clip counts as 0 s, and without an animation player it stays spawning until "EndSpawning".
class ZibItem final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::Transform> thisTransform;
  platform::Ref<platform::GameObject> GameController;
  platform::TemplateRef pickupEffect;
  float moveSpeed = 1.0f;
  std::string touchTargetTag = "Player";
  std::vector<Types::TouchFunction> touchFunctions;
  platform::AssetRef<platform::AnimationClip> spawnAnimation;
  platform::AssetRef<platform::AnimationClip> moveAnimation;
  platform::AssetRef<platform::SoundClip> soundHitTarget;
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;
  bool isSpawning = true;

  void start() override;
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;

  void EndSpawning();
  void SetSpeed(float setValue);
  platform::Routine ChangeHealth(float changeValue);
  void Die();
  platform::Routine PlayAnimation(platform::AssetRef<platform::AnimationClip> firstAnimation,
                                  platform::AssetRef<platform::AnimationClip> defaultAnimation);

 private:
  // Set by the first Die; the object is gone at the end of that frame.
  bool collected_ = false;
};

}  // namespace Quorrel
