/*
 * Stateless helpers for the actors: each one first checks what the scene or designer data may have
 * left out, and only then makes its platform call.
 */
#include "actors/ActorSupport.hpp"

#include <string>

#include "platform/animation/AnimationPlayer.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace Quorrel {

void sendToController(const platform::Behaviour& sender, std::string_view message, platform::MessageArg arg) {
  platform::GameObject* controller = sender.findWithTag(kGameControllerTag);
  if (controller == nullptr) {
    // The message is dropped here after the error is logged; dispatchTouchFunctions only warns
    // when a tag finds nothing.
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
  // The first clip registered under a name wins: if a spawn and a move clip share one, the later
  // is dropped and that name plays the first.
  if (clip && player.clip(clip->name()) == nullptr) player.addClip(*clip);
}

}  // namespace Quorrel
