/*
 * Maps the declared states onto a ClipMixer, which keeps the playback of each, while current_
 * names the state last switched to. play() and crossFade() look the state up, change the mixer and
 * current_, then let refresh() derive normalizedTime_. advance() sets speeds, steps the mixer,
 * handles the ends it reports, poses the model and sends messages last. ensureStates() must have
 * filled the mixer before any lookup, so the entry points that need it call it themselves.
 */
#include "platform/animation/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

namespace {

// Returns the first match, which agrees with ensureStates() keeping the first of two states with
// one name.
const AnimatorState* findState(const std::vector<AnimatorState>& states, std::string_view name) {
  for (const AnimatorState& state : states) {
    if (state.state == name) return &state;
  }
  return nullptr;
}

}  // namespace

const TypeInfo& Animator::typeInfo() {
  static const TypeInfo info = describe<Animator>("Animator")
                                   .field("states", &Animator::states)
                                   .field("defaultState", &Animator::defaultState)
                                   .field("parameters", &Animator::parameters)
                                   .state("currentState", &Animator::current_)
                                   .state("normalizedTime", &Animator::normalizedTime_)
                                   .state("clipStates", &Animator::mixer_);
  return info;
}

void Animator::awake() { ensureStates(); }

void Animator::onEnable() {
  ModelAnimation::onEnable();
  ensureStates();
  // An object that becomes active again keeps the state it was in; the default applies only while
  // nothing has been chosen.
  if (!current_.empty() || states.empty()) return;
  play(defaultState.empty() ? std::string_view(states.front().state) : std::string_view(defaultState));
}

void Animator::ensureStates() {
  if (built_) return;
  // Set before the loop and not reset here, so states appended to the list later do not reach the
  // mixer.
  built_ = true;
  for (const AnimatorState& state : states) {
    if (mixer_.find(state.state) != nullptr) {
      gameObject().registry().log().warning("Animator on \"" + gameObject().name() + "\": state \"" + state.state +
                                            "\" is declared twice; the first one is used");
      continue;
    }
    mixer_.add(state.state, state.clip.asset);
  }
}

void Animator::setFloat(std::string_view name, float value) {
  for (AnimatorParameter& parameter : parameters) {
    if (parameter.name == name) {
      parameter.value = value;
      return;
    }
  }
  parameters.push_back({std::string(name), value});
}

float Animator::getFloat(std::string_view name) const {
  for (const AnimatorParameter& parameter : parameters) {
    if (parameter.name == name) return parameter.value;
  }
  return 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
  return std::any_of(parameters.begin(), parameters.end(),
                     [&](const AnimatorParameter& parameter) { return parameter.name == name; });
}

// Returns the number of mixer states when the name is unknown; callers must test for that before
// using the index.
std::size_t Animator::indexFor(std::string_view state, const char* operation) {
  ensureStates();
  std::size_t index = mixer_.indexOf(state);
  if (index == mixer_.states().size()) {
    gameObject().registry().log().warning("Animator." + std::string(operation) + ": \"" + gameObject().name() +
                                          "\" has no state \"" + std::string(state) + "\"");
  }
  return index;
}

// The negative time means "none given": a switch then starts at 0, and a replay of the current
// state keeps its time.
bool Animator::play(std::string_view state) { return play(state, -1.0f); }

bool Animator::play(std::string_view state, float normalizedTime) {
  std::size_t index = indexFor(state, "Play");
  if (index == mixer_.states().size()) return false;
  const std::int64_t frame = currentFrame();
  const bool switching = current_ != state;
  mixer_.play(index, frame);
  ClipState& playing = mixer_.state(index);
  if (switching || normalizedTime >= 0.0f) {
    // Infinity and, on a switch, NaN start the clip at 0.
    float at = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    float length = playing.clip != nullptr ? playing.clip->length() : 0.0f;
    if (playing.clip != nullptr && playing.clip->loops()) {
      // For a looping clip of 2 seconds, 2.25 gives 2 completed cycles and a time of 0.5 seconds;
      // a once clip is held at 1, its end. The cap keeps the count within the range of int32_t.
      float loops = std::floor(std::min(at, 1e9f));
      playing.cycles = static_cast<std::int32_t>(loops);
      playing.time = (at - loops) * length;
    } else {
      playing.cycles = 0;
      playing.time = std::min(at, 1.0f) * length;
    }
    playing.startFrame = frame;
  }
  current_ = std::string(state);
  refresh();
  return true;
}

bool Animator::crossFade(std::string_view state, float seconds) {
  std::size_t index = indexFor(state, "CrossFade");
  if (index == mixer_.states().size()) return false;
  mixer_.crossFade(index, seconds, currentFrame());
  current_ = std::string(state);
  refresh();
  return true;
}

void Animator::advance(float dt, std::int64_t frame) {
  ensureStates();
  for (std::size_t i = 0; i < mixer_.states().size(); ++i) {
    ClipState& clipState = mixer_.state(i);
    const AnimatorState* declared = findState(states, clipState.name);
    if (declared == nullptr || declared->speedParameter.empty()) continue;
    // A parameter that does not exist gives normal speed, where getFloat() alone would return 0
    // and hold the clip.
    float speed = hasParameter(declared->speedParameter) ? getFloat(declared->speedParameter) : 1.0f;
    clipState.speed = std::isfinite(speed) ? speed : 0.0f;
  }

  std::vector<ClipMixer::Event> events;
  mixer_.advance(dt, frame, events);
  // Taken before any switch below, so ends of other states, such as one fading out, trigger
  // nothing.
  const std::size_t currentIndex = mixer_.indexOf(current_);
  std::vector<std::string> messages;
  std::string next;
  for (const ClipMixer::Event& event : events) {
    if (event.index != currentIndex) continue;
    const AnimatorState* declared = findState(states, current_);
    // refresh() leaves the value alone once a state has stopped playing, so the end is recorded
    // here; a following play() overwrites it.
    if (event.finished) normalizedTime_ = 1.0f;
    if (declared == nullptr) continue;
    if (event.finished && !declared->next.empty()) next = declared->next;
    // Sent for every reported event of the current state, whereas the next state needs one marked
    // finished.
    if (!declared->endMessage.empty()) messages.push_back(declared->endMessage);
  }
  // Switching before the pose is applied lets the model show the new state in this same frame.
  if (!next.empty()) play(next);
  applyPose(mixer_.pose());
  refresh();
  // Last, so a receiver that switches state is not overridden by this frame's own steps.
  for (const std::string& message : messages) send(gameObject(), message, {}, Receiver::Required);
}

void Animator::refresh() {
  const ClipState* state = mixer_.find(current_);
  // A stopped state keeps its last value. Otherwise 2 cycles and 0.5 seconds into a 2-second clip
  // give 2.25, and a clip without length gives 0 rather than a division by zero.
  if (state == nullptr || !state->playing) return;
  float length = state->clip != nullptr ? state->clip->length() : 0.0f;
  normalizedTime_ = length > 0.0f ? static_cast<float>(state->cycles) + state->time / length : 0.0f;
}

}  // namespace platform
