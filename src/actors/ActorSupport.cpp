/*
 * Gives combat behaviours shared steps for messaging the tagged controller, playing one-shot
 * sounds and switching clips. The functions keep no state between calls, so the order is the
 * caller's duty: register clips first, use the result of startClip as the wait, then call
 * settleOnClip. Unset assets and absent components make the sound and clip steps do nothing, while
 * an absent controller is logged as an error.
 */
#include "actors/ActorSupport.hpp"

#include <string>

#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace Quorrel {

void sendToController(const platform::Behaviour& sender, std::string_view message, platform::MessageArg arg) {
  platform::GameObject* controller = sender.findWithTag(kGameControllerTag);
  if (controller == nullptr) {
    sender.log().error("SendMessage " + std::string(message) + " has no receiver! (no object is tagged \"" +
                       std::string(kGameControllerTag) + "\")");
    return;
  }
  platform::send(*controller, message, arg, platform::Receiver::Required);
}

void playOnce(const platform::Ref<platform::GameObject>& soundSource,
              const platform::AssetRef<platform::SoundClip>& sound) {
  if (!soundSource || !sound) return;
  if (auto* audio = soundSource->getComponent<platform::AudioPlayer>()) audio->playOneShot(*sound);
}

void registerClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip) {
  // The set check must come first, because the name is read through the clip. When two different
  // clips share a name, the first one registered stays and later play calls by that name get it.
  if (clip && player.clip(clip->name()) == nullptr) player.addClip(*clip);
}

double startClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip) {
  // Leaves before stop(), so with an unset clip whatever was playing goes on.
  if (!clip) return 0.0;
  player.stop();
  player.play(clip->name());
  return clip->length();
}

void settleOnClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip) {
  if (!clip) return;
  player.stop();
  player.crossFade(clip->name());
}

void setWalkClipSpeed(platform::GameObject& object, const platform::AssetRef<platform::AnimationClip>& moveClip,
                      float clipSpeed) {
  if (auto* player = object.getComponent<platform::AnimationPlayer>(); player != nullptr && moveClip) {
    player->setSpeed(moveClip->name(), clipSpeed);
  }
  // Independent of the player branch above: an object with only an animator still gets the
  // parameter, even when the move clip is unset.
  if (auto* animator = object.getComponent<platform::Animator>()) animator->setFloat("SpeedMultiplier", clipSpeed);
}

void reportKill(const platform::Behaviour& actor) {
  // Each send looks the controller up again, so a kill with no tagged controller logs three
  // errors.
  sendToController(actor, "ChangeKillCount", 1);
  // The own transform is `thisTransform` once started; an actor killed before its scene start (in the frame
  // it was cloned) still sends a transform rather than none.
  sendToController(actor, "HitBonus", actor.transform());
  sendToController(actor, "ChangeStreak", 1);
}

}  // namespace Quorrel
