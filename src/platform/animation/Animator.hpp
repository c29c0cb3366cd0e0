#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorParameter.hpp"
#include "platform/animation/AnimatorState.hpp"
#include "platform/animation/ClipMixer.hpp"
#include "platform/animation/ModelAnimation.hpp"

namespace platform {

struct TypeInfo;

// The state animator of a scene object: named states mapped to clips, float parameters, and the state it
// plays, posed onto the object's model child like the animation player (see ModelAnimation). Use one of
// the two on an object, not both: they would pose the same child.
//
// Designer values: `states` (AnimatorState records), `defaultState` (played when the object becomes active
// and no state plays yet; empty means the first state) and `parameters` (their starting values).
// Contract:
// - setFloat(name, v) sets a parameter, creating it if needed; getFloat() reads one, 0 when it was never
//   set. A state's speed follows its speedParameter each frame.
// - play(state) switches to the named state at once, from the start of its clip; playing the state it is
//   already in keeps its time. play(state, t) starts it at normalized time t. crossFade() blends into
//   the state over the given seconds. An unknown state writes a warning and changes nothing.
// - currentState() is the state last switched to ("" before any); normalizedTime() is its time divided by
//   its clip's length, counting completed loops (2.5 is halfway through the third loop), at most 1 for a
//   once clip.
// - When a state's clip ends, its `next` state plays, then its `endMessage` is sent (the message's
//   receivers may switch state again).
class Animator final : public ModelAnimation {
 public:
  static const TypeInfo& typeInfo();

  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorParameter> parameters;

  void awake() override;
  void onEnable() override;

  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  bool play(std::string_view state);
  bool play(std::string_view state, float normalizedTime);
  bool crossFade(std::string_view state, float seconds);
  const std::string& currentState() const { return current_; }
  bool isInState(std::string_view name) const { return current_ == name; }
  float normalizedTime() const { return normalizedTime_; }

  void advance(float dt, std::int64_t frame) override;

 private:
  void ensureStates();
  std::size_t indexFor(std::string_view state, const char* operation);
  void refresh();

  ClipMixer mixer_;
  std::string current_;
  float normalizedTime_ = 0.0f;
  bool built_ = false;
};

}  // namespace platform
