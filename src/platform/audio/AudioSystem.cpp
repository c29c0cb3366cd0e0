/*
 * Keeps a list of sounding voices in start order and passes starts, stops and gain changes on to
 * the output when there is one. Calls from audio players change the list at once, while
 * afterRoutines() counts down the voices that do not loop and reports the ended ones to their
 * players. Gains are computed from the player's present volume, so a voice must leave the list
 * before its player is destroyed.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>

#include "platform/audio/AudioPlayer.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace platform {

AudioSystem::AudioSystem(ObjectRegistry& objects, AudioOutput* output) : objects_(&objects), output_(output) {
  objects.provide<AudioSystem>(this);
}

AudioSystem::~AudioSystem() {
  // Another system may have provided itself since, and its entry must stay.
  if (objects_->service<AudioSystem>() == this) objects_->provide<AudioSystem>(nullptr);
}

void AudioSystem::setOutput(AudioOutput* output) {
  if (output == output_) return;
  if (output_ != nullptr) {
    for (const Voice& voice : voices_) output_->stop(voice.source);
  }
  output_ = output;
}

void AudioSystem::setListenerVolume(float volume) {
  listenerVolume_ = AudioPlayer::clampVolume(volume);
  if (output_ == nullptr) return;
  for (const Voice& voice : voices_) output_->setGain(voice.source, gainOf(voice));
}

float AudioSystem::gainOf(const Voice& voice) const {
  // The product is clamped before the listener volume applies: player 0.5, scale 0.5 and listener
  // 0.5 give 0.25 × 0.5 = 0.125.
  return AudioPlayer::clampVolume(voice.player->volume() * voice.volumeScale) * listenerVolume_;
}

SoundSourceId AudioSystem::start(AudioPlayer& player, const SoundClip& clip, float volumeScale, bool loop) {
  const float pitch = AudioPlayer::clampPitch(player.pitch());
  Voice voice;
  voice.source = nextSource_++;
  voice.player = &player;
  voice.volumeScale = AudioPlayer::clampVolume(volumeScale);
  voice.loop = loop;
  // The clamped pitch is above 0, so the division is safe from zero; a 1 s clip at pitch 2 gets
  // 0.5 s.
  voice.remaining = clip.length() / pitch;
  voice.startFrame = objects_->clock().frame();
  voices_.push_back(voice);
  if (output_ != nullptr) {
    SoundStart sound;
    sound.source = voice.source;
    sound.clip = &clip;
    sound.object = player.gameObject().name();
    sound.pitch = pitch;
    sound.volume = AudioPlayer::clampVolume(player.volume() * voice.volumeScale);
    sound.gain = gainOf(voice);
    sound.loop = loop;
    sound.frame = voice.startFrame;
    output_->play(sound);
  }
  return voice.source;
}

void AudioSystem::stop(SoundSourceId source) {
  auto found = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& voice) { return voice.source == source; });
  if (found == voices_.end()) return;
  voices_.erase(found);
  if (output_ != nullptr) output_->stop(source);
}

void AudioSystem::stopAll(const AudioPlayer& player) {
  // Gathers this player's voices at the tail so they can be stopped on the output before they are
  // erased; the others keep their start order.
  auto end = std::stable_partition(voices_.begin(), voices_.end(),
                                   [&](const Voice& voice) { return voice.player != &player; });
  if (output_ != nullptr) {
    for (auto voice = end; voice != voices_.end(); ++voice) output_->stop(voice->source);
  }
  voices_.erase(end, voices_.end());
}

void AudioSystem::volumeChanged(const AudioPlayer& player) {
  if (output_ == nullptr) return;
  for (const Voice& voice : voices_) {
    if (voice.player == &player) output_->setGain(voice.source, gainOf(voice));
  }
}

bool AudioSystem::sounding(SoundSourceId source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& voice) { return voice.source == source; });
}

void AudioSystem::afterRoutines() {
  const Clock& clock = objects_->clock();
  const double dt = clock.unscaledDeltaTime();
  const std::int64_t frame = clock.frame();
  std::vector<Voice> ended;
  std::size_t write = 0;
  for (Voice& voice : voices_) {
    // The start frame costs no time. With 0.02 s frames, a 0.05 s clip started in frame 10 has
    // 0.03 left after frame 11 and ends in frame 13.
    if (!voice.loop && frame > voice.startFrame) voice.remaining -= dt;
    if (voice.loop || voice.remaining > 0.0 || frame <= voice.startFrame) {
      voices_[write++] = voice;
    } else {
      ended.push_back(voice);
    }
  }
  voices_.resize(write);
  // The list is already compacted here, so a player that starts or stops sounds in ownEnded()
  // cannot disturb the iteration.
  for (const Voice& voice : ended) {
    if (output_ != nullptr) output_->stop(voice.source);
    voice.player->ownEnded(voice.source);
  }
}

}  // namespace platform
