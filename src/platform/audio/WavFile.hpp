#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.hpp"

namespace platform {

// Reads WAV files into sound clips. Accepted: RIFF/WAVE with 16-bit integer PCM (plain or
// WAVE_FORMAT_EXTENSIBLE), one or two channels, 8 to 192 kHz. Stereo is mixed down to mono (the mean of the
// two channels) and other rates are resampled to 44.1 kHz by linear interpolation, which is plenty for
// the game's short effects. Chunks other than "fmt " and "data" are skipped.
// Every problem is a LoadError naming the file, the chunk as the path ("/fmt", "/data", or "" for the file
// header) and the reason; the sizes in the file are checked against the bytes really present.
class WavFile {
 public:
  // Larger files are refused rather than read into memory.
  static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;

  static SoundClip read(std::string name, const std::string& path);
  static SoundClip decode(std::string name, const std::vector<std::uint8_t>& bytes, const std::string& file);
};

}  // namespace platform
