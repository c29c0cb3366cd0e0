/*
 * Turns a trigger contact into messages chosen by data. The tag list decides whether a contact
 * counts, and each entry's `targetTag` then decides who receives the message: the touching object,
 * the zone's own object or one found by tag. The sound source looked up on scene start serves the
 * sound that closes each round.
 */
#include "actors/ZibTriggerFunction.hpp"

#include "actors/ActorSupport.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibTriggerFunction::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibTriggerFunction>("ZibTriggerFunction")
                                             .state("thisTransform", &ZibTriggerFunction::thisTransform)
                                             .field("touchTargetTags", &ZibTriggerFunction::touchTargetTags)
                                             .field("touchFunctions", &ZibTriggerFunction::touchFunctions)
                                             .field("soundHit", &ZibTriggerFunction::soundHit)
                                             .field("soundSourceTag", &ZibTriggerFunction::soundSourceTag)
                                             .state("soundSource", &ZibTriggerFunction::soundSource);
  return info;
}

void ZibTriggerFunction::start() {
  thisTransform = &transform();
  if (platform::GameObject* source = findWithTag(soundSourceTag)) soundSource = source;
}

void ZibTriggerFunction::onTriggerEnter(platform::Collider& other) {
  platform::GameObject& touching = other.gameObject();
  // Every equal entry of the tag list counts: a tag listed twice runs the whole list twice.
  for (const std::string& tag : touchTargetTags) {
    if (!touching.compareTag(tag)) continue;
    for (const Types::TouchFunction& entry : touchFunctions) {
      // An entry without a function name has nothing to send, so it is passed over and the round
      // goes on with the next one.
      if (entry.functionName.empty()) continue;
      // The two reserved words are tested before the tag lookup, so an entry cannot use them to
      // reach an object that carries such a word as its tag.
      if (entry.targetTag == Types::TouchFunction::kTouchTarget) {
        // The touching object receives the zone's transform as the argument, not the entry's
        // `functionParameter`; the other two branches send the parameter.
        platform::send(touching, entry.functionName, transform(), platform::Receiver::Required);
      } else if (entry.targetTag == Types::TouchFunction::kSelfTarget) {
        platform::send(gameObject(), entry.functionName, entry.functionParameter, platform::Receiver::Required);
      } else if (!entry.targetTag.empty()) {
        if (platform::GameObject* target = findWithTag(entry.targetTag)) {
          platform::send(*target, entry.functionName, entry.functionParameter, platform::Receiver::Required);
        }
      }
    }
    // After each matching tag's round, even when every entry was skipped.
    playOnce(soundSource, soundHit);
  }
}

}  // namespace Quorrel
