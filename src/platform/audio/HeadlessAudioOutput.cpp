/*
 * Records sounds without making them audible. play() appends to a log that stop() leaves
 * untouched, and enters the gain in a map whose keys are the sources still sounding; setGain() and
 * stop() work on that map alone.
 */
#include "platform/audio/HeadlessAudioOutput.hpp"

#include "platform/audio/SoundClip.hpp"
#include "platform/core/FieldCodec.hpp"

namespace platform {

void HeadlessAudioOutput::play(const SoundStart& sound) {
  // Names are copied into strings because the start holds only a pointer and a view.
  plays_.push_back({sound.frame, sound.clip != nullptr ? sound.clip->name() : std::string(), std::string(sound.object),
                    sound.pitch, sound.volume, sound.loop, sound.source});
  gains_[sound.source] = sound.gain;
}

void HeadlessAudioOutput::setGain(SoundSourceId source, float gain) {
  auto found = gains_.find(source);
  // An unknown source is ignored, since inserting it would make it count as sounding.
  if (found != gains_.end()) found->second = gain;
}

void HeadlessAudioOutput::stop(SoundSourceId source) { gains_.erase(source); }

float HeadlessAudioOutput::gain(SoundSourceId source) const {
  auto found = gains_.find(source);
  return found == gains_.end() ? 0.0f : found->second;
}

void HeadlessAudioOutput::clear() {
  plays_.clear();
  gains_.clear();
}

Json HeadlessAudioOutput::toJson() const {
  Json list = Json::array();
  for (const Play& play : plays_) {
    list.push_back({{"frame", play.frame},
                    {"clip", play.clip},
                    {"object", play.object},
                    {"pitch", floatJson(play.pitch)},
                    {"volume", floatJson(play.volume)},
                    {"loop", play.loop}});
  }
  return list;
}

}  // namespace platform
