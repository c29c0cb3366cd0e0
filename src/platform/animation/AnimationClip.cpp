/*
 * Reads keyframed clips from JSON and evaluates them at a given time. fromJson walks the document
 * with a context that tracks the current path, readTrack checks and decodes each track, and the
 * constructor settles the length. sample() then blends the two keys around the time, track by
 * track. The search in sampleTrack and the length both rely on keys being in time order, which
 * readTrack enforces for files and the constructor leaves to its caller.
 */
#include "platform/animation/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/Text.hpp"

namespace platform {

namespace {

// A clip file names no objects and no other assets; the context only tracks the JSON path.
class ClipContext final : public LoadContext {
 public:
  using LoadContext::LoadContext;
  // Neither override has a value to return, so both depend on fail() leaving by an exception.
  GameObject& object(const std::string& /*id*/) override { fail("a clip cannot reference scene objects"); }
  const void* asset(std::string_view /*kind*/, const std::string& /*name*/) override {
    fail("a clip cannot reference other assets");
  }
};

// sampleTrack picks between the two overloads by the track's value type. Rotations use this one
// and blend as plain degrees, so going from 0 to 360 makes a full turn instead of standing still.
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class V>
V sampleTrack(const std::vector<AnimationClip::Key<V>>& keys, float time, const V& rest) {
  // The empty test has to come first, as front() and back() need at least one key. The two range
  // tests then hold the end values and leave only times strictly inside the track for the search.
  if (keys.empty()) return rest;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key later than `time`; its predecessor is at or before it, so the span is never zero.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationClip::Key<V>& key) { return t < key.time; });
  // Stepping back is valid because the time is past the first key, so the search cannot return
  // begin(); it is before the last key, so it cannot return end() either. With keys at 0, 1, 1 and
  // 2, time 1 finds the key at 2 and steps back to the second key at 1, so a jump shows its later
  // value.
  auto previous = next - 1;
  // With keys at 0 s and 0.5 s, time 0.2 gives 0.4, so a height going from 0 to 0.25 is 0.1 there.
  float fraction = (time - previous->time) / (next->time - previous->time);
  return lerp(previous->value, next->value, fraction);
}

// Reads just the last key, which is the latest because of the time order. An empty track gives 0
// and so cannot lengthen the clip.
template <class V>
float lastTime(const std::vector<AnimationClip::Key<V>>& keys) {
  return keys.empty() ? 0.0f : keys.back().time;
}

template <class V>
std::vector<AnimationClip::Key<V>> readTrack(const Json& value, LoadContext& context) {
  if (!value.is_array()) context.fail("expected an array of keyframes, found " + jsonKindName(value));
  std::vector<AnimationClip::Key<V>> keys;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Lives for the whole pass, so a failure in the key's parts is reported under its index; the
    // narrower segments below add "time" or "value" for their own blocks only.
    PathSegment index(context, std::to_string(i));
    const Json& item = value[i];
    if (!item.is_object()) context.fail("expected a keyframe {\"time\": …, \"value\": …}, found " + jsonKindName(item));
    for (const auto& [key, unused] : item.items()) {
      if (key != "time" && key != "value") {
        PathSegment segment(context, key);
        context.fail("unknown keyframe entry (time, value)");
      }
    }
    // Both entries are confirmed before they are read, because operator[] on a const JSON object
    // must not be given a missing key.
    if (!item.contains("time")) context.fail("a keyframe needs a \"time\"");
    if (!item.contains("value")) context.fail("a keyframe needs a \"value\"");
    AnimationClip::Key<V> keyframe;
    {
      PathSegment segment(context, "time");
      keyframe.time = readFloat(item["time"], context);
      if (keyframe.time < 0.0f) context.fail("a keyframe time cannot be negative");
      // Only a step backwards is refused: after a key at 0.5, another at 0.5 passes and one at 0.4
      // fails.
      if (!keys.empty() && keyframe.time < keys.back().time) {
        context.fail("keyframes must be in time order (" + toText(keyframe.time) + " s comes after " +
                     toText(keys.back().time) + " s)");
      }
    }
    {
      PathSegment segment(context, "value");
      FieldCodec<V>::read(item["value"], keyframe.value, context);
    }
    keys.push_back(keyframe);
  }
  return keys;
}

}  // namespace

AnimationClip::AnimationClip(std::string name, Wrap wrap, Tracks tracks, std::optional<float> length)
    : name_(std::move(name)), wrap_(wrap), tracks_(std::move(tracks)) {
  // Uses the member tracks_, since the parameter has been moved from. With last keys at 0.5 and 1
  // and no length given, the clip lasts 1 second; a given length wins even if it is shorter.
  length_ = length.value_or(std::max(
      {lastTime(tracks_.position), lastTime(tracks_.rotation), lastTime(tracks_.scale), lastTime(tracks_.color)}));
  // A length that is negative, infinite or not a number becomes 0, so length() is always finite
  // and not below zero.
  if (!std::isfinite(length_) || length_ < 0.0f) length_ = 0.0f;
}

AnimationClip AnimationClip::fromJson(std::string name, const Json& document, const std::string& file) {
  ClipContext context(file);
  if (!document.is_object()) context.fail("expected a clip object {\"wrap\", \"length\", \"tracks\"}");
  Wrap wrap = Wrap::Once;
  // Stays empty when the file gives no length, which keeps that case apart from an explicit 0.
  std::optional<float> length;
  Tracks tracks;
  for (const auto& [key, value] : document.items()) {
    PathSegment segment(context, key);
    if (key == "wrap") {
      if (!value.is_string()) context.fail("expected \"once\" or \"loop\", found " + jsonKindName(value));
      const std::string mode = value.get<std::string>();
      if (mode == "once") {
        wrap = Wrap::Once;
      } else if (mode == "loop") {
        wrap = Wrap::Loop;
      } else {
        context.fail("unknown wrap mode \"" + mode + "\" (once, loop)");
      }
    } else if (key == "length") {
      length = readFloat(value, context);
      if (*length < 0.0f) context.fail("a clip length cannot be negative");
    } else if (key == "tracks") {
      if (!value.is_object()) context.fail("expected an object of tracks, found " + jsonKindName(value));
      for (const auto& [track, keys] : value.items()) {
        PathSegment trackSegment(context, track);
        if (track == "position") {
          tracks.position = readTrack<Vec3>(keys, context);
        } else if (track == "rotation") {
          tracks.rotation = readTrack<Vec3>(keys, context);
        } else if (track == "scale") {
          tracks.scale = readTrack<Vec3>(keys, context);
        } else if (track == "color") {
          tracks.color = readTrack<Color>(keys, context);
        } else {
          context.fail("unknown track (position, rotation, scale, color)");
        }
      }
    } else {
      context.fail("unknown clip entry (wrap, length, tracks)");
    }
  }
  AnimationClip clip(std::move(name), wrap, std::move(tracks), length);
  // Checked after the loop, when both length and tracks are known whatever their order in the
  // document. Without a length the clip ends at its last key, so no key can lie beyond it.
  if (length) {
    // A keyframe past the end could never be reached; that is a mistake in the file, not a choice.
    auto check = [&](const char* track, float last) {
      // A key exactly at the end is allowed: for a length of 1, a last key at 1 passes and one at
      // 1.2 fails.
      if (last > *length) {
        PathSegment tracksSegment(context, "tracks");
        PathSegment trackSegment(context, track);
        context.fail("a keyframe at " + toText(last) + " s lies past the clip's length of " + toText(*length) + " s");
      }
    };
    check("position", lastTime(clip.tracks_.position));
    check("rotation", lastTime(clip.tracks_.rotation));
    check("scale", lastTime(clip.tracks_.scale));
    check("color", lastTime(clip.tracks_.color));
  }
  return clip;
}

ModelPose AnimationClip::sample(float time) const {
  ModelPose pose;
  // The fresh pose supplies the rest value, so a track without keys leaves its default in place.
  // Neither the length nor the wrap mode is consulted here.
  pose.position = sampleTrack(tracks_.position, time, pose.position);
  pose.rotation = sampleTrack(tracks_.rotation, time, pose.rotation);
  pose.scale = sampleTrack(tracks_.scale, time, pose.scale);
  pose.color = sampleTrack(tracks_.color, time, pose.color);
  return pose;
}

}  // namespace platform
