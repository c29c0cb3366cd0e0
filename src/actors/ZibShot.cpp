#include "actors/ZibShot.hpp"

#include "actors/ActorSupport.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Text.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibShot::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibShot>("ZibShot")
                                             .state("thisTransform", &ZibShot::thisTransform)
                                             .field("shotKillsAll", &ZibShot::shotKillsAll)
                                             .field("targetTag", &ZibShot::targetTag)
                                             .field("shotDamage", &ZibShot::shotDamage)
                                             .field("hitAnimation", &ZibShot::hitAnimation)
                                             .field("soundHit", &ZibShot::soundHit)
                                             .field("soundMiss", &ZibShot::soundMiss)
                                             .field("soundSourceTag", &ZibShot::soundSourceTag)
                                             .state("soundSource", &ZibShot::soundSource)
                                             .field("hitEffect", &ZibShot::hitEffect);
  return info;
}

void ZibShot::start() {
  thisTransform = &transform();
  if (platform::GameObject* source = findWithTag(soundSourceTag)) soundSource = source;
}

void ZibShot::onTriggerEnter(platform::Collider& other) {
  const float damage = -shotDamage;
  log().info("shot dammange " + platform::toText(damage));
  // The only message of the game sent without a required receiver: walls, zones and pickups take no damage.
  platform::send(other.gameObject(), "ChangeHealth", damage, platform::Receiver::Optional);
  // The own transform is `thisTransform` once started; a shot that touches something in the step it was
  // cloned in (before its scene start) places its hit effect there all the same.
  if (hitEffect) instantiate(hitEffect, transform().position(), platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  playOnce(soundSource, soundHit);
  destroy(gameObject());
}

}  // namespace Quorrel
