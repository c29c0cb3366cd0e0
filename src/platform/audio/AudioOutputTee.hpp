#pragma once

#include "platform/audio/AudioOutput.hpp"

namespace platform {

// Hands every call to two back ends in turn: the desktop's audible one and the recording one, so that the
// window's state dump lists the sounds the game played, as the headless runner's does.
class AudioOutputTee final : public AudioOutput {
 public:
  AudioOutputTee(AudioOutput& first, AudioOutput& second) : first_(&first), second_(&second) {}

  void play(const SoundStart& sound) override;
  void setGain(SoundSourceId source, float gain) override;
  void stop(SoundSourceId source) override;

 private:
  AudioOutput* first_;
  AudioOutput* second_;
};

}  // namespace platform
