#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioOutput.hpp"

namespace platform {

class Log;

// The game's sound: the AudioSystem's sounds played through OpenAL on the default device (OpenAL Soft on the
// desktop, Emscripten's OpenAL over Web Audio in the browser).
// - Each clip becomes one OpenAL buffer (16-bit mono at the clip's rate) the first time it plays and stays
//   until the output goes; a synthesized clip is made for the buffer then and keeps no samples of its own.
//   Each sound gets a source from a pool of kSources, so many sounds play at once; when all are busy the
//   oldest one-shot gives its source up (a loop only when nothing else can).
// - Pitch, gain and looping are set at the start; setGain() reaches a playing sound.
// - The device is opened by open(), or by the first play() if nobody called it: the front end calls it once
//   the first scene has loaded, so a start that stops on bad data or an unknown scene never touches the
//   sound system. When no device or context opens, one warning says so and every call does nothing from
//   then on: the game plays on in silence and never retries.
// - Unless `libraryMessages`, ALSA's library and OpenAL Soft are told to keep their own complaints (no
//   card, no "default" device: nine lines on a machine without sound) off stderr, so the game's one
//   warning is all the player sees; a log level set in ALSOFT_LOGLEVEL is kept. The browser has neither.
// - setMuted() silences everything at once (the window lost the focus) without touching the game's volumes.
class OpenAlOutput final : public AudioOutput {
 public:
  static constexpr std::size_t kSources = 32;

  explicit OpenAlOutput(Log& log, bool libraryMessages = false);
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  void play(const SoundStart& sound) override;
  void setGain(SoundSourceId source, float gain) override;
  void stop(SoundSourceId source) override;

  void open();
  void setMuted(bool muted);
  bool available() const { return context_ != nullptr; }
  std::size_t playing() const;

 private:
  struct Voice {
    ALuint source = 0;
    SoundSourceId id = 0;
    bool loop = false;
    std::uint64_t started = 0;
  };
  ALuint bufferFor(const SoundClip& clip);
  Voice* voiceFor(SoundSourceId id);
  Voice& freeVoice();

  Log* log_;
  bool libraryMessages_;
  bool opened_ = false;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<Voice> voices_;
  std::unordered_map<const SoundClip*, ALuint> buffers_;
  std::uint64_t starts_ = 0;
  bool muted_ = false;
};

}  // namespace platform
