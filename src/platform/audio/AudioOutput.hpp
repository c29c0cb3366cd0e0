#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class SoundClip;

using SoundSourceId = std::uint64_t;

// One sound that starts: which clip, how, and under which source id later events name it.
struct SoundStart {
  SoundSourceId source = 0;
  const SoundClip* clip = nullptr;
  // The name of the object whose audio player plays it.
  std::string_view object;
  float pitch = 1.0f;
  // As the game asked for it: the audio player's volume (times the one-shot's scale).
  float volume = 1.0f;
  // What to apply: `volume` times the listener volume.
  float gain = 1.0f;
  bool loop = false;
  // The frame in which it started (-1 while the first scene loads, before frame 0).
  std::int64_t frame = 0;
};

// The back end that makes sounds audible (OpenAL on the desktop) or records them (headless). The
// AudioSystem is its only caller, on the main thread:
// - play(): a new source starts the clip from its beginning; several sources may play at once.
// - setGain(): the gain of a playing source changes (an audio player's volume or the listener's moved).
// - stop(): the source is done, stopped early or played out; the back end may release it. Ids are never
//   reused, and a stop for a source the back end already finished is harmless.
// A back end that fails (no device) stays silent and says so once; it never throws into the game.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const SoundStart& sound) = 0;
  virtual void setGain(SoundSourceId source, float gain) = 0;
  virtual void stop(SoundSourceId source) = 0;
};

}  // namespace platform
