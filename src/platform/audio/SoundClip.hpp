#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A sound: mono samples in [-1, 1] at 44.1 kHz, with a name. Read from WAV files or synthesized from a
// recipe (see SoundLibrary); shared, read-only assets that audio players play.
class SoundClip {
 public:
  static constexpr std::string_view kAssetKind = "sound";
  static constexpr int kSampleRate = 44100;

  SoundClip() = default;
  SoundClip(std::string name, std::vector<float> samples) : name_(std::move(name)), samples_(std::move(samples)) {}

  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return samples_; }
  // Seconds at normal pitch.
  double length() const { return static_cast<double>(samples_.size()) / kSampleRate; }

 private:
  std::string name_;
  std::vector<float> samples_;
};

}  // namespace platform
