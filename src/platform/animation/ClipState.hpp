#pragma once

#include <cstdint>
#include <string>

#include "platform/core/FieldCodec.hpp"

namespace platform {

class AnimationClip;

// The playback state of one clip held by an animation player (or of one animator state): where it is,
// how fast it runs and how much it contributes to the blended pose. Shown in the state dump.
struct ClipState {
  std::string name;
  const AnimationClip* clip = nullptr;
  float speed = 1.0f;
  // Seconds into the clip; a looping clip's time wraps, `cycles` counts its completed loops.
  float time = 0.0f;
  std::int32_t cycles = 0;
  float weight = 0.0f;
  bool playing = false;

  // A cross-fade moves the weight linearly from `fadeFrom` to `fadeTo` over `fadeSeconds`.
  bool fading = false;
  float fadeFrom = 0.0f;
  float fadeTo = 0.0f;
  float fadeElapsed = 0.0f;
  float fadeSeconds = 0.0f;
  // The frames in which playback and the fade began: a clip started during frame f has played for no time
  // at the end of frame f (the clock had already moved), so that frame does not advance it.
  std::int64_t startFrame = 0;
  std::int64_t fadeFrame = 0;

  static void describe(RecordFields<ClipState>& fields) {
    fields.field("clip", &ClipState::name)
        .field("speed", &ClipState::speed)
        .field("time", &ClipState::time)
        .field("weight", &ClipState::weight)
        .field("playing", &ClipState::playing);
  }
};

}  // namespace platform
