#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A sound: mono samples in [-1, 1] at 44.1 kHz, with a name. Read from WAV files or synthesized from a
// recipe (see SoundLibrary); shared, read-only assets that audio players play.
//
// A clip is either given its samples or given a synthesizer that makes them, and then knows only how many
// there will be until they are asked for: samples() makes them on its first call and keeps them, while
// readSamples() lends them to a caller that only copies them once (the desktop's sound back end, which keeps
// its own 16-bit copy), making them for that call alone when they are not kept. So a game whose back end
// copies its sounds never holds them twice, and never holds a sound it does not play. Clips are read on the
// game's one thread: the first samples() changes what the clip holds.
class SoundClip {
 public:
  static constexpr std::string_view kAssetKind = "sound";
  static constexpr int kSampleRate = 44100;

  // Makes the samples of a synthesized clip; the same every call.
  using Synthesizer = std::function<std::vector<float>()>;

  SoundClip() = default;
  SoundClip(std::string name, std::vector<float> samples)
      : name_(std::move(name)), frames_(samples.size()), samples_(std::move(samples)) {}
  // A clip of `frames` samples that `synthesize` makes when they are first needed.
  SoundClip(std::string name, std::size_t frames, Synthesizer synthesize)
      : name_(std::move(name)), frames_(frames), synthesize_(std::move(synthesize)) {}

  const std::string& name() const { return name_; }
  // The samples, made now and kept if the clip is synthesized and has not made them yet.
  const std::vector<float>& samples() const {
    if (synthesize_) {
      samples_ = synthesize_();
      synthesize_ = nullptr;
    }
    return samples_;
  }
  // Calls `use` with the samples without keeping them: kept samples as they are, else samples made for
  // this call alone.
  template <typename Use>
  void readSamples(Use&& use) const {
    if (synthesize_) {
      const std::vector<float> made = synthesize_();
      use(made);
    } else {
      use(samples_);
    }
  }
  // How many samples the clip has (made or not).
  std::size_t frames() const { return frames_; }
  // Seconds at normal pitch.
  double length() const { return static_cast<double>(frames_) / kSampleRate; }

 private:
  std::string name_;
  std::size_t frames_ = 0;
  mutable std::vector<float> samples_;
  mutable Synthesizer synthesize_;
};

}  // namespace platform
