#pragma once

#include <string>
#include <vector>

#include "actors/TouchFunction.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

namespace platform {
struct TypeInfo;
}

namespace Quorrel {

// A trigger zone or contact object whose designer data decides what a contact does. When an object whose
// tag stands in `touchTargetTags` starts to touch it, the zone sends the messages of `touchFunctions` (see
// TouchFunction), once per matching entry of the tag list, each round followed by `soundHit`. It keeps no
// state between contacts. Unlike an enemy or pickup it understands "SelfTarget" (its own object), and it
// skips an entry whose tag no object carries without a word: a zone may name objects that come and go.
class ZibTriggerFunction final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::Transform> thisTransform;
  std::vector<std::string> touchTargetTags;
  std::vector<Types::TouchFunction> touchFunctions;
  platform::AssetRef<platform::SoundClip> soundHit;
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace Quorrel
