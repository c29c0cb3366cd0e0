#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.hpp"
#include "platform/core/WorldSystem.hpp"

namespace platform {

class AudioPlayer;
class ObjectRegistry;
class SoundClip;

// Runs the world's sounds: audio players start and stop sounds through it, and it forwards them to the
// output (the back end, not owned; it must outlive the system). It keeps every sounding source with its
// player, so that a volume change reaches what plays, an object that goes stops its sounds, and a
// player knows when its own clip has played out.
// - Sounds start and stop at the call, in call order, whatever the frame step.
// - In frame step 8 it retires the sounds that have played out: a clip lasts its length divided by its
//   pitch, in real (unscaled) time, counted from the end of the frame in which it started.
// - The listener volume (0 to 1, default 1) scales every sound: gain = player volume × listener volume.
// - Without an output every sound is still tracked (isPlaying() behaves the same), just not heard.
// The system provides itself to the registry; it must be destroyed before the registry.
class AudioSystem final : public WorldSystem {
 public:
  explicit AudioSystem(ObjectRegistry& objects, AudioOutput* output = nullptr);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem() override;

  AudioOutput* output() const { return output_; }
  // Sounds already playing go silent on the old output and are not moved to the new one.
  void setOutput(AudioOutput* output);

  void setListenerVolume(float volume);

  void afterRoutines() override;

  // For AudioPlayer: starts a sound with the player's present pitch and volume; returns its source id.
  SoundSourceId start(AudioPlayer& player, const SoundClip& clip, float volumeScale, bool loop);
  void stop(SoundSourceId source);
  void stopAll(const AudioPlayer& player);
  void volumeChanged(const AudioPlayer& player);

  bool sounding(SoundSourceId source) const;
  std::size_t soundingCount() const { return voices_.size(); }

 private:
  struct Voice {
    SoundSourceId source = 0;
    AudioPlayer* player = nullptr;
    float volumeScale = 1.0f;
    bool loop = false;
    // Real seconds left to play (unused for loops).
    double remaining = 0.0;
    std::int64_t startFrame = 0;
  };
  float gainOf(const Voice& voice) const;

  ObjectRegistry* objects_;
  AudioOutput* output_;
  float listenerVolume_ = 1.0f;
  SoundSourceId nextSource_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace platform
