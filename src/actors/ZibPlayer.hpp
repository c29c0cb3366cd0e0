#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Transform.hpp"

namespace platform {
struct TypeInfo;
}

namespace Quorrel {

// The behaviour of the player's character. The controller slides it between lanes and sends it "Shoot"
// with a shot type; the player clones `shotObjects[shotType]` at its muzzle (`shotSource`, or itself),
// sends it straight down the lanes at `shotSpeed`, clones the muzzle effect and plays the shoot sound at a
// pitch drawn from `pitchRange` — at most one shot per `shootRate` seconds, counted from scene start.
// The pitch stays set on the shared sound source, so the death sound plays at the last shot's pitch.
//
// Its death comes only from designer data ("Die", normally an enemy's touch function): the routine tells
// the controller "GameOver" 1.5 once and first, plays the death sound and clip and, after the clip, removes
// the character. Without a death clip the character stays, and a state animator switches to "Die".
//
// A shot type outside `shotObjects` fires nothing and writes one warning; a missing `shootEffect` fires the
// shot without a muzzle effect and writes one warning.
class ZibPlayer final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::Transform> thisTransform;
  std::vector<platform::TemplateRef> shotObjects;
  platform::Ref<platform::Transform> shotSource;
  platform::TemplateRef shootEffect;
  float shotSpeed = 10.0f;
  float shootRate = 0.2f;
  float shootRateCount = 0.0f;
  bool isDead = false;
  platform::TemplateRef deathEffect;
  platform::AssetRef<platform::AnimationClip> spawnAnimation;
  platform::AssetRef<platform::AnimationClip> idleAnimation;
  platform::AssetRef<platform::AnimationClip> dieAnimation;
  platform::AssetRef<platform::SoundClip> soundDie;
  platform::AssetRef<platform::SoundClip> soundShoot;
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;
  platform::Vec2 pitchRange{0.9f, 1.1f};

  void start() override;
  void update() override;

  void Shoot(std::int32_t shotType);
  platform::Routine Die();
  void DestroyPlayer();
};

}  // namespace Quorrel
