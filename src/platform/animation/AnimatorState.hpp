#pragma once

#include <string>

#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/FieldCodec.hpp"

namespace platform {

// One state of an Animator, as designer data: {"state": "Walk", "clip": {"clip": "enemy_walk"},
// "speedParameter": "SpeedMultiplier", "next": "", "endMessage": ""}.
// - speedParameter: the state's playback speed follows that float parameter (1 until it is set).
// - next: the state to switch to when the clip of this state ends (once clips only).
// - endMessage: a named message sent to the animator's object each time the clip ends (once) or starts
//   over (loop), e.g. "EndSpawning" at the end of a spawn state. A state without a clip never ends.
struct AnimatorState {
  std::string state;
  AssetRef<AnimationClip> clip;
  std::string speedParameter;
  std::string next;
  std::string endMessage;

  static void describe(RecordFields<AnimatorState>& fields) {
    fields.field("state", &AnimatorState::state)
        .field("clip", &AnimatorState::clip)
        .field("speedParameter", &AnimatorState::speedParameter)
        .field("next", &AnimatorState::next)
        .field("endMessage", &AnimatorState::endMessage);
  }
};

}  // namespace platform
