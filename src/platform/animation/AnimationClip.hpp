#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/ModelPose.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// A keyframed animation of an object's model child: tracks of position, rotation, scale and colour offsets
// (see ModelPose), a length in seconds and a wrap mode. Clips are shared, read-only assets; the animation
// player and the animator keep the per-object playback state.
//
// File format, data/clips/<name>.json (the clip is named after the file):
//
//   {
//     "wrap": "loop",                       "once" (default): plays to its end and stops there
//                                           "loop": starts over at its end
//     "length": 1.0,                        seconds; optional, default the time of the last keyframe
//     "tracks": {                           every track is optional; a missing one stays at rest
//       "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.25, 0]}],
//       "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}],
//       "scale":    [{"time": 0, "value": [1, 1, 1]}],
//       "color":    [{"time": 0, "value": "#ffffff"}, {"time": 1, "value": [1, 0.5, 0.5, 1]}]
//     }
//   }
//
// position: units added to the model's rest position; rotation: degrees added to its rest Euler angles;
// scale: factors on its rest scale; color: a tint multiplied into the model's colour ("#rrggbb",
// "#rrggbbaa" or [r, g, b] / [r, g, b, a]). Keyframes are in time order (equal times make a jump), times
// are seconds from 0 to the clip's length. Between two keyframes the value moves linearly; before the
// first and after the last it holds that keyframe's value.
class AnimationClip {
 public:
  static constexpr std::string_view kAssetKind = "clip";

  enum class Wrap { Once, Loop };

  template <class V>
  struct Key {
    float time = 0.0f;
    V value{};
  };
  struct Tracks {
    std::vector<Key<Vec3>> position;
    std::vector<Key<Vec3>> rotation;
    std::vector<Key<Vec3>> scale;
    std::vector<Key<Color>> color;
  };

  AnimationClip() = default;
  // Keys must be in time order. Without a length the clip lasts until its last keyframe.
  AnimationClip(std::string name, Wrap wrap, Tracks tracks, std::optional<float> length = {});

  // Reads a clip file's document; every problem is a LoadError naming `file`, the JSON path and the reason.
  static AnimationClip fromJson(std::string name, const nlohmann::json& document, const std::string& file);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  Wrap wrap() const { return wrap_; }
  bool loops() const { return wrap_ == Wrap::Loop; }
  const Tracks& tracks() const { return tracks_; }

  // The pose at `time` seconds into the clip (clamped to the keyframes; the caller wraps loops).
  ModelPose sample(float time) const;

 private:
  std::string name_;
  Wrap wrap_ = Wrap::Once;
  Tracks tracks_;
  float length_ = 0.0f;
};

}  // namespace platform
