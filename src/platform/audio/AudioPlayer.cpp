/*
 * Checks and clamps what a game object asks to hear, then hands it to the AudioSystem, which
 * tracks the sounds. The player remembers one source id, that of its own clip, in own_; one-shots
 * are started and forgotten. The id is cleared by stop(), by onDisable() or when the system
 * reports through ownEnded() that the clip has played out, and playing_ is updated along with it.
 */
#include "platform/audio/AudioPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

const TypeInfo& AudioPlayer::typeInfo() {
  static const TypeInfo info = describe<AudioPlayer>("AudioPlayer")
                                   .field("clip", &AudioPlayer::clip)
                                   .field("volume", &AudioPlayer::volume_)
                                   .field("pitch", &AudioPlayer::pitch_)
                                   .field("loop", &AudioPlayer::loop)
                                   .field("playOnAwake", &AudioPlayer::playOnAwake)
                                   .state("isPlaying", &AudioPlayer::playing_);
  return info;
}

// The NaN test comes first because std::clamp would hand a NaN straight back.
float AudioPlayer::clampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

float AudioPlayer::clampPitch(float pitch) {
  return std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioPlayer::awake() {
  // Values read from data bypass the setters.
  volume_ = clampVolume(volume_);
  pitch_ = clampPitch(pitch_);
}

void AudioPlayer::onEnable() {
  // An object already marked for removal (a second music object that removes itself as it is created)
  // would sound only until the end of the frame: a blip over the music that plays on.
  if (playOnAwake && clip && !gameObject().isDestroyed()) play();
}

void AudioPlayer::onDisable() {
  // stopAll() also ends the one-shots, whose ids are not kept here. It does not call ownEnded(),
  // so the own clip's state is reset by hand below.
  if (auto* system = gameObject().registry().service<AudioSystem>()) system->stopAll(*this);
  own_ = 0;
  playing_ = false;
}

void AudioPlayer::setVolume(float volume) {
  // Must be stored before the system is told: volumeChanged() reads the volume back from the
  // player to work out the new gains.
  volume_ = clampVolume(volume);
  if (auto* system = gameObject().registry().service<AudioSystem>()) system->volumeChanged(*this);
}

void AudioPlayer::setPitch(float pitch) { pitch_ = clampPitch(pitch); }

bool AudioPlayer::canPlay() {
  if (gameObject().activeInHierarchy() && enabled) return true;
  if (!warnedInactive_) {
    warnedInactive_ = true;
    gameObject().registry().log().warning("AudioPlayer on \"" + gameObject().name() +
                                          "\" cannot play while its object is inactive or the player is disabled");
  }
  return false;
}

void AudioPlayer::playOneShot(const SoundClip& sound, float volumeScale) {
  if (!canPlay()) return;
  // The returned id is dropped, so stop() cannot reach a one-shot; only stopAll() or its own end
  // silences it.
  if (auto* system = gameObject().registry().service<AudioSystem>()) system->start(*this, sound, volumeScale, false);
}

void AudioPlayer::playOneShot(const AssetRef<SoundClip>& sound, float volumeScale) {
  if (sound) playOneShot(*sound, volumeScale);
}

void AudioPlayer::play() {
  if (!clip || !canPlay()) return;
  auto* system = gameObject().registry().service<AudioSystem>();
  if (system == nullptr) return;
  // The old voice is stopped before own_ is overwritten; otherwise it would sound on with no id
  // left to stop it by.
  if (own_ != 0) system->stop(own_);
  own_ = system->start(*this, *clip, 1.0f, loop);
  playing_ = own_ != 0;
}

void AudioPlayer::stop() {
  if (own_ == 0) return;
  if (auto* system = gameObject().registry().service<AudioSystem>()) system->stop(own_);
  own_ = 0;
  playing_ = false;
}

void AudioPlayer::ownEnded(SoundSourceId source) {
  // The system reports every sound that plays out, one-shots included. With own_ 7, the end of
  // one-shot 8 is ignored and the clip still counts as playing.
  if (source != own_) return;
  own_ = 0;
  playing_ = false;
}

}  // namespace platform
