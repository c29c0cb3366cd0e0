/*
 * Forwards each call unchanged to the first back end, then the second, so both see the same source
 * ids and order.
 */
#include "platform/audio/AudioOutputTee.hpp"

namespace platform {

void AudioOutputTee::play(const SoundStart& sound) {
  first_->play(sound);
  second_->play(sound);
}

void AudioOutputTee::setGain(SoundSourceId source, float gain) {
  first_->setGain(source, gain);
  second_->setGain(source, gain);
}

void AudioOutputTee::stop(SoundSourceId source) {
  first_->stop(source);
  second_->stop(source);
}

}  // namespace platform
