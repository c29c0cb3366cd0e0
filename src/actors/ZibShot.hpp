#pragma once

#include <string>

#include "platform/animation/AnimationClip.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

namespace platform {
struct TypeInfo;
}

namespace Quorrel {

// The behaviour of every shot template. The player clones it and sets its rigid body's velocity; the shot
// has no motion or lifetime of its own and waits for a trigger contact. On each contact, whatever the
// touching object's tag, it sends "ChangeHealth" with -`shotDamage` (receiver not required: the receiver
// decides what damage means, and an object without one is left alone silently), clones its hit effect,
// plays its hit sound and removes itself at the end of the frame. Contacts reported in the same physics
// step before that removal each run the whole step, so a shot touching two enemies at once damages both.
// `shotKillsAll`, `targetTag`, `hitAnimation` and `soundMiss` are designer data that no step reads.
class ZibShot final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::Transform> thisTransform;
  bool shotKillsAll = true;
  std::string targetTag = "Enemy1";
  float shotDamage = 5.0f;
  platform::AssetRef<platform::AnimationClip> hitAnimation;
  platform::AssetRef<platform::SoundClip> soundHit;
  platform::AssetRef<platform::SoundClip> soundMiss;
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;
  platform::TemplateRef hitEffect;

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace Quorrel
