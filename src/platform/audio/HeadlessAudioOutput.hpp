#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.hpp"

namespace platform {

// The back end of the headless runner and the tests: nothing is heard, every play is recorded (frame,
// clip name, the playing object's name, pitch, volume, loop) in the order the game started them, and the
// sources still sounding are kept with their gains.
class HeadlessAudioOutput final : public AudioOutput {
 public:
  struct Play {
    std::int64_t frame = 0;
    std::string clip;
    std::string object;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    SoundSourceId source = 0;
  };

  void play(const SoundStart& sound) override;
  void setGain(SoundSourceId source, float gain) override;
  void stop(SoundSourceId source) override;

  const std::vector<Play>& plays() const { return plays_; }
  bool sounding(SoundSourceId source) const { return gains_.count(source) != 0; }
  std::size_t soundingCount() const { return gains_.size(); }
  // The gain of a sounding source, 0 for one that is not.
  float gain(SoundSourceId source) const;
  void clear();

  // Every play: [{"frame", "clip", "object", "pitch", "volume", "loop"}, …].
  nlohmann::json toJson() const;

 private:
  std::vector<Play> plays_;
  std::map<SoundSourceId, float> gains_;
};

}  // namespace platform
