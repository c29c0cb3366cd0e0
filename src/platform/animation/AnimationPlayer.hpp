#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipMixer.hpp"
#include "platform/animation/ModelAnimation.hpp"
#include "platform/core/Asset.hpp"

namespace platform {

struct TypeInfo;

// The clip-based animation component of a scene object: it holds clips by name and plays, stops and
// cross-fades them onto the object's model child (see ModelAnimation for which child and how).
//
// Designer values: `clips` (the clips it holds from the start, each under its own name), `defaultClip`
// (held as well; what play() without a name plays) and `playAutomatically` (play the default clip whenever
// the object becomes active). Contract of the operations, as the game relies on them:
// - clip(name): the clip held under that name, or null. addClip(): held under that name from now on (a
//   name already held gets the new clip and keeps its speed).
// - play(name): that clip plays at full weight at once and the others stop; a clip already playing keeps
//   its time. crossFade(name): that clip fades in over 0.3 s while the others fade out (see ClipMixer).
//   Both return false, with a warning, for a name the player does not hold.
// - stop(): every clip stops; the model keeps the pose it has.
// - setSpeed(name, s): playback speed of that clip, 1 normal, 0 holds, negative runs backwards (a value
//   that is not a number counts as 0). A speed set for a name not held yet applies once a clip is added
//   under that name, so a speed may arrive before its clip is registered.
// - length(name) and AnimationClip::length(): the clip's length in seconds.
// - isPlaying(): whether any clip plays; a once clip stops playing when its time reaches its length.
// Time runs only in advance(), driven by the AnimationSystem with the frame's scaled time: at time scale
// 0 every clip and fade holds.
class AnimationPlayer final : public ModelAnimation {
 public:
  static constexpr float kCrossFadeSeconds = 0.3f;
  static const TypeInfo& typeInfo();

  std::vector<AssetRef<AnimationClip>> clips;
  AssetRef<AnimationClip> defaultClip;
  bool playAutomatically = true;

  void awake() override;
  void onEnable() override;

  const AnimationClip* clip(std::string_view name) const;
  void addClip(const AnimationClip& clip);
  void addClip(const AnimationClip& clip, std::string name);
  std::size_t clipCount() const { return mixer_.states().size(); }

  bool play();
  bool play(std::string_view name);
  bool crossFade(std::string_view name, float seconds = kCrossFadeSeconds);
  void stop();
  void stop(std::string_view name);

  void setSpeed(std::string_view name, float speed);
  // 1 for a name not held.
  float speed(std::string_view name) const;
  // 0 for a name not held.
  float length(std::string_view name) const;
  float time(std::string_view name) const;
  float weight(std::string_view name) const;
  bool isPlaying() const { return mixer_.isPlaying(); }
  bool isPlaying(std::string_view name) const;
  // The playing clip with the largest weight, or "" (also shown in the state dump).
  const std::string& playing() const { return playing_; }

  void advance(float dt, std::int64_t frame) override;

 private:
  void ensureClips();
  std::size_t indexFor(std::string_view name, const char* operation);
  void refresh();

  ClipMixer mixer_;
  std::string playing_;
  std::unordered_map<std::string, float> pendingSpeeds_;
  bool built_ = false;
};

}  // namespace platform
