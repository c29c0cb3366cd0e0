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

// The first step of a clip routine: stops what the player plays and plays `clip` from its start. Returns how
// long the routine waits for it: its length, or 0 for an unset clip (which plays nothing), so the routine
// goes on next frame.
double startClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip);

// The last step of a clip routine: stops the player and cross-fades into `clip`, when it is set.
void settleOnClip(platform::AnimationPlayer& player, const platform::AssetRef<platform::AnimationClip>& clip);

// Gives the object's move clip, when it has an animation player and the clip is set, and its animator's
// "SpeedMultiplier" parameter the clip speed that goes with a walk. The player keeps a speed set for a clip
// it does not hold yet and applies it once the clip is added.
void setWalkClipSpeed(platform::GameObject& object, const platform::AssetRef<platform::AnimationClip>& moveClip,
                      float clipSpeed);

// What a killed enemy or a collected pickup tells the controller, in this order: "ChangeKillCount" 1,
// "HitBonus" with its own transform, "ChangeStreak" 1, so the bonus uses the streak from before this kill.
void reportKill(const platform::Behaviour& actor);

}  // namespace Quorrel
