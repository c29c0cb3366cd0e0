#pragma once

#include <string_view>

#include "platform/animation/AnimationClip.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Ref.hpp"

namespace platform {
class AnimationPlayer;
class Behaviour;
class GameObject;
}  // namespace platform

// Small steps that several combat actors share word for word. Each is one step of a behaviour's own
// sequence; the sequences themselves stay in the behaviours.
namespace Quorrel {

// The tag of the scene object that holds the controller; actors look it up at every send.
inline constexpr std::string_view kGameControllerTag = "GameController";

// Sends a receiver-required message to the object tagged "GameController", looked up now. With no such
// object the message has no receiver, and the log says so as it would for an object without the method.
void sendToController(const platform::Behaviour& sender, std::string_view message, platform::MessageArg arg = {});

// Plays `sound` once on the sound source's audio player, when the source, its audio player and the sound are
// all there.
void playOnce(const platform::Ref<platform::GameObject>& soundSource,
              const platform::AssetRef<platform::SoundClip>& sound);

// Adds a designer clip to an animation player under the clip's own name, unless it is unset or the player
// already holds a clip of that name.
void registerClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip);

}  // namespace Quorrel
