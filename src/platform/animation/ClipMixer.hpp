#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/ClipState.hpp"
#include "platform/animation/ModelPose.hpp"
#include "platform/core/FieldCodec.hpp"

namespace platform {

// Plays a set of named clips and blends them into one pose; the animation player and the animator are
// built on it. Contract:
// - play() starts a clip at full weight at once and stops every other clip. A clip that is already
//   playing keeps its time; a stopped one starts from 0.
// - crossFade() moves every weight linearly, over the fade time, from its value at the call to its
//   target: 1 for the named clip, 0 for the others, which stop when they reach 0. The weights of a fade
//   therefore always add up to what they added up to at its start (1 while something played).
// - The blended pose is the weighted sum of the clips' poses; whatever weight is missing up to 1 is taken
//   from the held pose, the pose the model was left in when clips stopped. So stop() leaves the model
//   where it is, a once clip that ends holds its last pose, and a fade after a stop starts from there.
// - advance() moves playing clips by dt × speed and fades by dt. A once clip stops when its time
//   reaches its length (or 0, when it runs backwards); a looping clip starts over.
class ClipMixer {
 public:
  // A clip that ended (once) or wrapped (loop) in an advance().
  struct Event {
    std::size_t index;
    bool finished;
  };

  // Adds a clip under a name, or gives an existing name another clip (its speed stays).
  ClipState& add(std::string name, const AnimationClip* clip);
  ClipState* find(std::string_view name);
  const ClipState* find(std::string_view name) const;
  std::size_t indexOf(std::string_view name) const;  // states().size() when absent
  const std::vector<ClipState>& states() const { return states_; }
  ClipState& state(std::size_t index) { return states_[index]; }

  bool play(std::size_t index, std::int64_t frame);
  bool crossFade(std::size_t index, float seconds, std::int64_t frame);
  void stop();
  void stop(std::size_t index);

  // Advances by `dt` seconds of scaled time in `frame`; ended and wrapped clips are appended to `events`.
  void advance(float dt, std::int64_t frame, std::vector<Event>& events);
  ModelPose pose() const;

  bool isPlaying() const;
  // The playing clip with the largest weight (the first of equals), or null.
  const ClipState* dominant() const;

 private:
  void start(ClipState& state, std::int64_t frame);
  // Takes stopped clips' contributions into the held pose so that the blended pose does not jump.
  void release(const std::vector<std::size_t>& indexes);
  float totalWeight() const;

  std::vector<ClipState> states_;
  ModelPose held_;
};

// The mixer appears in the state dump as its clips' states; it is never read from data.
template <>
struct FieldCodec<ClipMixer> {
  static void read(const Json&, ClipMixer&, LoadContext& context) { context.fail("run-time state cannot be set"); }
  static Json write(const ClipMixer& mixer) { return FieldCodec<std::vector<ClipState>>::write(mixer.states()); }
  static void remap(ClipMixer&, const CloneMap&) {}
};

}  // namespace platform
