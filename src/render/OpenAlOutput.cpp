#include "render/OpenAlOutput.hpp"

#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/SoundClip.hpp"
#include "platform/core/Log.hpp"

namespace platform {

namespace {

#ifndef __EMSCRIPTEN__
void ignoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...) {}
#endif

}  // namespace

OpenAlOutput::OpenAlOutput(Log& log, bool libraryMessages) : log_(&log), libraryMessages_(libraryMessages) {}

void OpenAlOutput::open() {
  if (opened_) return;
  opened_ = true;
#ifndef __EMSCRIPTEN__
  if (!libraryMessages_) {
    // OpenAL Soft reads its log level when the first device opens; ALSA's handler stays for the process.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(&ignoreAlsaMessage);
  }
#else
  // Emscripten's OpenAL has no messages of its own to keep quiet.
  (void)libraryMessages_;
#endif
  device_ = alcOpenDevice(nullptr);
  if (device_ == nullptr) {
    log_->warning("No sound device could be opened: the game plays without sound");
    return;
  }
  // Only as many voices as the pool uses, all mono, and no effect sends: OpenAL Soft otherwise prepares 256
  // voices with their mixing state, megabytes the game never touches.
#ifdef __EMSCRIPTEN__
  // The browser's Web Audio mixes every source itself: there are no voices to prepare.
  const ALCint* attributes = nullptr;
#else
  const ALCint attributes[] = {
      ALC_MONO_SOURCES, static_cast<ALCint>(kSources), ALC_STEREO_SOURCES, 1, ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif
  context_ = alcCreateContext(device_, attributes);
  if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
    log_->warning("The sound device could not be set up: the game plays without sound");
    if (context_ != nullptr) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return;
  }
  voices_.resize(kSources);
  for (Voice& voice : voices_) {
    alGenSources(1, &voice.source);
    // Sounds are not placed in space: every source plays at the listener.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  if (alGetError() != AL_NO_ERROR) {
    log_->warning("The sound device gave no voices: the game plays without sound");
    for (Voice& voice : voices_) alDeleteSources(1, &voice.source);
    voices_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return;
  }
  if (muted_) alListenerf(AL_GAIN, 0.0f);
}

OpenAlOutput::~OpenAlOutput() {
  if (context_ == nullptr) return;
  for (Voice& voice : voices_) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (const auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

ALuint OpenAlOutput::bufferFor(const SoundClip& clip) {
  auto found = buffers_.find(&clip);
  if (found != buffers_.end()) return found->second;
  // The buffer keeps its own copy: a synthesized clip lends its samples for the conversion without keeping
  // them, so only the 16-bit copy stays.
  std::vector<std::int16_t> samples;
  clip.readSamples([&samples](const std::vector<float>& made) {
    samples.resize(made.size());
    std::transform(made.begin(), made.end(), samples.begin(), [](float sample) {
      float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
      return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    });
  });
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
               SoundClip::kSampleRate);
  buffers_.emplace(&clip, buffer);
  return buffer;
}

OpenAlOutput::Voice* OpenAlOutput::voiceFor(SoundSourceId id) {
  for (Voice& voice : voices_) {
    if (voice.id == id) return &voice;
  }
  return nullptr;
}

OpenAlOutput::Voice& OpenAlOutput::freeVoice() {
  Voice* oldestShot = nullptr;
  Voice* oldest = nullptr;
  for (Voice& voice : voices_) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (voice.id == 0 || state == AL_STOPPED || state == AL_INITIAL) return voice;
    if (!voice.loop && (oldestShot == nullptr || voice.started < oldestShot->started)) oldestShot = &voice;
    if (oldest == nullptr || voice.started < oldest->started) oldest = &voice;
  }
  return oldestShot != nullptr ? *oldestShot : *oldest;
}

void OpenAlOutput::play(const SoundStart& sound) {
  open();
  if (context_ == nullptr || sound.clip == nullptr || sound.clip->frames() == 0) return;
  Voice& voice = freeVoice();
  alSourceStop(voice.source);
  alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(bufferFor(*sound.clip)));
  alSourcef(voice.source, AL_PITCH, sound.pitch > 0.0f ? sound.pitch : 1.0f);
  alSourcef(voice.source, AL_GAIN, std::max(0.0f, sound.gain));
  alSourcei(voice.source, AL_LOOPING, sound.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(voice.source);
  voice.id = sound.source;
  voice.loop = sound.loop;
  voice.started = ++starts_;
}

void OpenAlOutput::setGain(SoundSourceId source, float gain) {
  if (Voice* voice = voiceFor(source)) alSourcef(voice->source, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlOutput::stop(SoundSourceId source) {
  if (Voice* voice = voiceFor(source)) {
    alSourceStop(voice->source);
    voice->id = 0;
    voice->loop = false;
  }
}

void OpenAlOutput::setMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  if (context_ != nullptr) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

std::size_t OpenAlOutput::playing() const {
  std::size_t count = 0;
  for (const Voice& voice : voices_) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (voice.id != 0 && state == AL_PLAYING) ++count;
  }
  return count;
}

}  // namespace platform
