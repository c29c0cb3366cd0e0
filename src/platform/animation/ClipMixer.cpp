/*
 * Blends named clips by weight and gives the weight they leave free to a held pose, so there is a
 * pose to show even when nothing plays. play() and crossFade() only set up states; advance() moves
 * time and fades and reports ends and loops, and pose() samples the result. When a weighted clip
 * ends or is stopped singly, release() first folds its share into the held pose, so the model does
 * not jump.
 */
#include "platform/animation/ClipMixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationClip.hpp"

namespace platform {

namespace {

// Frame times are floats summed in place; 3 frames of 0.1 s fall a hair short of 0.3f. Ends and wraps
// within this margin count as reached, so a clip does not run one frame past its length.
constexpr float kTimeEpsilon = 1e-5f;

// Speed, clip and name survive, so a stopped clip plays again at the speed it was given.
void reset(ClipState& state) {
  state.playing = false;
  state.fading = false;
  state.weight = 0.0f;
  state.time = 0.0f;
  state.cycles = 0;
}

}  // namespace

ClipState& ClipMixer::add(std::string name, const AnimationClip* clip) {
  if (ClipState* existing = find(name)) {
    existing->clip = clip;
    // Keeps a playing entry going: at 2 s, swapping in a 1.2 s clip moves it to 1.2 s.
    if (clip != nullptr) existing->time = std::min(existing->time, clip->length());
    return *existing;
  }
  ClipState state;
  state.name = std::move(name);
  state.clip = clip;
  states_.push_back(std::move(state));
  return states_.back();
}

ClipState* ClipMixer::find(std::string_view name) {
  std::size_t index = indexOf(name);
  return index < states_.size() ? &states_[index] : nullptr;
}

const ClipState* ClipMixer::find(std::string_view name) const {
  std::size_t index = indexOf(name);
  return index < states_.size() ? &states_[index] : nullptr;
}

std::size_t ClipMixer::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return i;
  }
  return states_.size();
}

void ClipMixer::start(ClipState& state, std::int64_t frame) {
  reset(state);
  state.playing = true;
  state.startFrame = frame;
}

bool ClipMixer::play(std::size_t index, std::int64_t frame) {
  if (index >= states_.size()) return false;
  ClipState& target = states_[index];
  if (!target.playing) start(target, frame);
  // The target takes the full weight, so the held pose has no share and the others can drop out
  // without release().
  for (ClipState& other : states_) {
    if (&other != &target) reset(other);
  }
  target.weight = 1.0f;
  target.fading = false;
  return true;
}

bool ClipMixer::crossFade(std::size_t index, float seconds, std::int64_t frame) {
  if (index >= states_.size()) return false;
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return play(index, frame);
  ClipState& target = states_[index];
  if (!target.playing) start(target, frame);
  for (ClipState& state : states_) {
    if (!state.playing) continue;
    state.fading = true;
    // Fades start from present weights, so interrupting one causes no jump: a clip at 0.4 falls
    // from 0.4, not from 1.
    state.fadeFrom = state.weight;
    state.fadeTo = &state == &target ? 1.0f : 0.0f;
    state.fadeElapsed = 0.0f;
    state.fadeSeconds = seconds;
    state.fadeFrame = frame;
  }
  return true;
}

void ClipMixer::stop() {
  // Must come first: once reset, the clips contribute nothing and the current blend would be lost.
  held_ = pose();
  for (ClipState& state : states_) reset(state);
}

void ClipMixer::stop(std::size_t index) {
  if (index >= states_.size() || !states_[index].playing) return;
  release({index});
  reset(states_[index]);
}

float ClipMixer::totalWeight() const {
  float total = 0.0f;
  for (const ClipState& state : states_) {
    if (state.playing) total += state.weight;
  }
  return total;
}

void ClipMixer::release(const std::vector<std::size_t>& indexes) {
  // Blended = Σ w·p + (1 − W)·held. For the pose to stay put when some clips leave, the new held pose
  // must carry their share together with the old held share, renormalised to what the rest leaves free.
  const float total = totalWeight();
  ModelPose removed = ModelPose::zero();
  float removedWeight = 0.0f;
  for (std::size_t index : indexes) {
    const ClipState& state = states_[index];
    if (!state.playing || state.weight <= 0.0f) continue;
    removed.accumulate(state.clip != nullptr ? state.clip->sample(state.time) : held_, state.weight);
    removedWeight += state.weight;
  }
  // With A at 0.3, B at 0.5 and held H at 0.2, releasing A leaves free = 1 - 0.5 = 0.5, and held
  // becomes 0.6 A + 0.4 H; at weight 0.5 that is again 0.3 A + 0.2 H.
  const float free = 1.0f - (total - removedWeight);
  // The remaining clips fill all the weight, so the held pose has no share and free is too small
  // to divide by.
  if (free <= 1e-6f) return;
  removed.accumulate(held_, std::max(0.0f, 1.0f - total));
  held_ = removed.scaled(1.0f / free);
}

void ClipMixer::advance(float dt, std::int64_t frame, std::vector<Event>& events) {
  std::vector<std::size_t> finished;
  std::vector<std::size_t> fadedOut;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    ClipState& state = states_[i];
    if (!state.playing) continue;
    // A clip started this frame stays put until the next, so its first pose is shown.
    if (frame > state.startFrame && state.clip != nullptr) {
      const float length = state.clip->length();
      state.time += dt * state.speed;
      if (state.clip->loops()) {
        if (length <= 0.0f) {
          state.time = 0.0f;
        } else if (state.time >= length - kTimeEpsilon || state.time < 0.0f) {
          // For length 1, time 2.3 gives 2 wraps and 0.3 s; running backwards, -0.2 gives -1 wrap
          // and 0.8 s. One event is reported however many wraps occur.
          double wraps = std::floor((static_cast<double>(state.time) + kTimeEpsilon) / length);
          state.time = static_cast<float>(static_cast<double>(state.time) - wraps * length);
          if (state.time >= length || state.time < 0.0f) state.time = 0.0f;  // rounding at the boundary
          double cycles = std::clamp(static_cast<double>(state.cycles) + wraps, -1e9, 1e9);
          state.cycles = static_cast<std::int32_t>(cycles);
          events.push_back({i, false});
        }
      } else if ((state.speed >= 0.0f && state.time >= length - kTimeEpsilon) ||
                 (state.speed < 0.0f && state.time <= kTimeEpsilon)) {
        state.time = std::clamp(state.time, 0.0f, length);
        // Only noted here: release() needs the weights of all clips, and later entries have not
        // run their fade step yet.
        finished.push_back(i);
      }
    }
    if (state.fading && frame > state.fadeFrame) {
      state.fadeElapsed += dt;
      float progress = std::min(1.0f, state.fadeElapsed / state.fadeSeconds);
      state.weight = state.fadeFrom + (state.fadeTo - state.fadeFrom) * progress;
      if (state.fadeElapsed >= state.fadeSeconds - kTimeEpsilon) {
        state.fading = false;
        state.weight = state.fadeTo;
        if (state.fadeTo <= 0.0f) fadedOut.push_back(i);
      }
    }
  }
  if (!finished.empty()) {
    // The ended clips are sampled at their last time and handed to the held pose before they stop.
    release(finished);
    for (std::size_t index : finished) {
      reset(states_[index]);
      events.push_back({index, true});
    }
  }
  for (std::size_t index : fadedOut) reset(states_[index]);
}

ModelPose ClipMixer::pose() const {
  ModelPose blended = ModelPose::zero();
  float total = 0.0f;
  for (const ClipState& state : states_) {
    if (!state.playing || state.weight <= 0.0f) continue;
    blended.accumulate(state.clip != nullptr ? state.clip->sample(state.time) : held_, state.weight);
    total += state.weight;
  }
  // Above 1 the weights are scaled back and the held pose gets nothing; otherwise it fills the
  // gap.
  if (total > 1.0f) return blended.scaled(1.0f / total);
  blended.accumulate(held_, 1.0f - total);
  return blended;
}

bool ClipMixer::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const ClipState& state) { return state.playing; });
}

const ClipState* ClipMixer::dominant() const {
  const ClipState* best = nullptr;
  for (const ClipState& state : states_) {
    // The strict comparison gives a tie to the earlier entry.
    if (state.playing && (best == nullptr || state.weight > best->weight)) best = &state;
  }
  return best;
}

}  // namespace platform
