/*
 * Forwards named clip operations to a ClipMixer and poses the model with the blend it returns.
 * Calls that add, play, stop or retime a clip first run ensureClips(), so the designer's clips are
 * registered even when a caller arrives before awake(). Operations that can change which clip
 * leads end in refresh(), which keeps the cached name in step with the mixer. advance() moves time
 * and fades, then applies the pose.
 */
#include "platform/animation/AnimationPlayer.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

const TypeInfo& AnimationPlayer::typeInfo() {
  static const TypeInfo info = describe<AnimationPlayer>("AnimationPlayer")
                                   .field("clips", &AnimationPlayer::clips)
                                   .field("defaultClip", &AnimationPlayer::defaultClip)
                                   .field("playAutomatically", &AnimationPlayer::playAutomatically)
                                   .state("clipStates", &AnimationPlayer::mixer_)
                                   .state("playing", &AnimationPlayer::playing_);
  return info;
}

void AnimationPlayer::awake() { ensureClips(); }

void AnimationPlayer::onEnable() {
  ModelAnimation::onEnable();
  if (playAutomatically && defaultClip) play();
}

void AnimationPlayer::ensureClips() {
  if (built_) return;
  // Set before the loop because addClip() calls back into ensureClips(); with the flag still false
  // that would recurse without end.
  built_ = true;
  for (const AssetRef<AnimationClip>& held : clips) {
    // The first clip with a given name wins; a later duplicate, or a default clip already listed,
    // is skipped.
    if (held && mixer_.find(held->name()) == nullptr) addClip(*held);
  }
  if (defaultClip && mixer_.find(defaultClip->name()) == nullptr) addClip(*defaultClip);
}

const AnimationClip* AnimationPlayer::clip(std::string_view name) const {
  const ClipState* state = mixer_.find(name);
  if (state == nullptr && !built_) {
    // Before awake() the designer's clips are not registered yet; answer from the designer values.
    for (const AssetRef<AnimationClip>& held : clips) {
      if (held && held->name() == name) return held.asset;
    }
    if (defaultClip && defaultClip->name() == name) return defaultClip.asset;
  }
  return state != nullptr ? state->clip : nullptr;
}

void AnimationPlayer::addClip(const AnimationClip& clip) { addClip(clip, clip.name()); }

// The mixer keeps the clip's address, so the clip must stay alive while it is held here.
void AnimationPlayer::addClip(const AnimationClip& clip, std::string name) {
  ensureClips();
  auto pending = pendingSpeeds_.find(name);
  float pendingSpeed = pending != pendingSpeeds_.end() ? pending->second : 1.0f;
  bool fresh = mixer_.find(name) == nullptr;
  ClipState& state = mixer_.add(name, &clip);
  // Only a new entry takes the waiting speed: after setSpeed("run", 2) with no "run" held, adding
  // it starts it at 2.
  if (fresh) state.speed = pendingSpeed;
  if (pending != pendingSpeeds_.end()) pendingSpeeds_.erase(pending);
  refresh();
}

std::size_t AnimationPlayer::indexFor(std::string_view name, const char* operation) {
  ensureClips();
  std::size_t index = mixer_.indexOf(name);
  // An index equal to the state count means not found; the mixer rejects it, so callers pass it on
  // unchecked and get false.
  if (index == mixer_.states().size()) {
    gameObject().registry().log().warning("AnimationPlayer." + std::string(operation) + ": \"" + gameObject().name() +
                                          "\" holds no clip named \"" + std::string(name) + "\"");
  }
  return index;
}

bool AnimationPlayer::play() {
  if (!defaultClip) return false;
  return play(defaultClip->name());
}

bool AnimationPlayer::play(std::string_view name) {
  bool played = mixer_.play(indexFor(name, "Play"), currentFrame());
  refresh();
  return played;
}

bool AnimationPlayer::crossFade(std::string_view name, float seconds) {
  bool faded = mixer_.crossFade(indexFor(name, "CrossFade"), seconds, currentFrame());
  refresh();
  return faded;
}

void AnimationPlayer::stop() {
  ensureClips();
  mixer_.stop();
  refresh();
}

void AnimationPlayer::stop(std::string_view name) {
  ensureClips();
  // An unknown name yields the state count, which the mixer ignores, so this stays silent where
  // play() warns.
  mixer_.stop(mixer_.indexOf(name));
  refresh();
}

void AnimationPlayer::setSpeed(std::string_view name, float speed) {
  ensureClips();
  if (!std::isfinite(speed)) speed = 0.0f;
  if (ClipState* state = mixer_.find(name)) {
    state->speed = speed;
  } else {
    pendingSpeeds_[std::string(name)] = speed;
  }
}

float AnimationPlayer::speed(std::string_view name) const {
  // A speed still waiting in pendingSpeeds_ is not reported: the answer stays 1 until the clip is
  // added.
  const ClipState* state = mixer_.find(name);
  return state != nullptr ? state->speed : 1.0f;
}

float AnimationPlayer::length(std::string_view name) const {
  // Goes through clip(), so it answers from designer values before awake(), unlike time() and
  // weight(), which need a mixer entry.
  const AnimationClip* held = clip(name);
  return held != nullptr ? held->length() : 0.0f;
}

float AnimationPlayer::time(std::string_view name) const {
  const ClipState* state = mixer_.find(name);
  return state != nullptr ? state->time : 0.0f;
}

float AnimationPlayer::weight(std::string_view name) const {
  const ClipState* state = mixer_.find(name);
  return state != nullptr ? state->weight : 0.0f;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
  const ClipState* state = mixer_.find(name);
  return state != nullptr && state->playing;
}

void AnimationPlayer::advance(float dt, std::int64_t frame) {
  ensureClips();
  std::vector<ClipMixer::Event> events;
  mixer_.advance(dt, frame, events);
  applyPose(mixer_.pose());
  refresh();
}

void AnimationPlayer::refresh() {
  const ClipState* dominant = mixer_.dominant();
  playing_ = dominant != nullptr ? dominant->name : std::string();
}

}  // namespace platform
