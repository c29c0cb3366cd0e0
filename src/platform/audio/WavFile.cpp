/*
 * Turns the bytes of a WAV file into a mono sound clip at the clip sample rate. read() loads the
 * file and hands its bytes to decode(), which walks the RIFF chunks in file order, keeps the
 * format it meets and returns as soon as it reaches a data chunk. The format chunk must therefore
 * come first. The byte helpers do no bounds checks of their own, so decode() compares sizes before
 * it calls them.
 */
#include "platform/audio/WavFile.hpp"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>

#include "platform/core/LoadContext.hpp"
#include "platform/core/RegularFile.hpp"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100. The caller must make sure that
// at + 1 is inside the vector.
std::uint16_t u16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::int16_t s16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int16_t>(u16(bytes, at));
}

bool isTag(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (bytes[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}

std::string chunkPath(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::string id;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = static_cast<char>(bytes[at + i]);
    id += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  while (!id.empty() && id.back() == ' ') id.pop_back();
  return "/" + id;
}

struct Format {
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
};

// Each output sample is read at a fractional input position, i * step. From 22050 Hz the step is
// 0.5, so 100 samples become 200, and output 1 lies halfway between inputs 0 and 1.
std::vector<float> resample(const std::vector<float>& input, std::uint32_t rate) {
  if (rate == static_cast<std::uint32_t>(SoundClip::kSampleRate) || input.empty()) return input;
  const double step = static_cast<double>(rate) / SoundClip::kSampleRate;
  const auto count = static_cast<std::size_t>(std::llround(static_cast<double>(input.size()) / step));
  std::vector<float> output(count);
  for (std::size_t i = 0; i < count; ++i) {
    double position = static_cast<double>(i) * step;
    auto index = static_cast<std::size_t>(position);
    // The last input sample has no right neighbour to blend with, so it is held: with 100 inputs
    // and step 0.5, output 199 falls at 99.5.
    if (index + 1 >= input.size()) {
      output[i] = input.back();
      continue;
    }
    auto fraction = static_cast<float>(position - static_cast<double>(index));
    output[i] = input[index] + (input[index + 1] - input[index]) * fraction;
  }
  return output;
}

}  // namespace

SoundClip WavFile::read(std::string name, const std::string& path) {
  const std::string text = RegularFile::read(path, kMaxBytes);
  // Unsigned bytes keep values above 0x7F from being sign-extended when the helpers shift and
  // combine them.
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return decode(std::move(name), bytes, path);
}

SoundClip WavFile::decode(std::string name, const std::vector<std::uint8_t>& bytes, const std::string& file) {
  if (bytes.size() < 12 || !isTag(bytes, 0, "RIFF") || !isTag(bytes, 8, "WAVE")) {
    throw LoadError(file, "", "not a WAV file (no RIFF/WAVE header)");
  }
  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string path = chunkPath(bytes, at);
    const std::uint32_t size = u32(bytes, at + 4);
    const std::size_t body = at + 8;
    // Compared by subtraction, which cannot wrap because the loop condition guarantees body <=
    // bytes.size().
    if (size > bytes.size() - body) throw LoadError(file, path, "the chunk runs past the end of the file");

    if (isTag(bytes, at, "fmt ")) {
      if (size < 16) throw LoadError(file, path, "the format chunk is too short");
      std::uint16_t tag = u16(bytes, body);
      // Reading the sub-format needs bytes 24 and 25 of the chunk. A shorter extensible chunk
      // keeps its tag and is refused by the PCM check below.
      if (tag == kFormatExtensible && size >= 26) tag = u16(bytes, body + 24);  // the sub-format GUID starts with it
      Format read{u16(bytes, body + 2), u32(bytes, body + 4)};
      const std::uint16_t blockAlign = u16(bytes, body + 12);
      const std::uint16_t bits = u16(bytes, body + 14);
      if (tag != kFormatPcm) {
        throw LoadError(file, path, "only integer PCM is supported (format " + std::to_string(tag) + ")");
      }
      if (bits != 16) {
        throw LoadError(file, path, "only 16-bit samples are supported (" + std::to_string(bits) + " bits)");
      }
      if (read.channels != 1 && read.channels != 2) {
        throw LoadError(file, path, "only mono or stereo is supported (" + std::to_string(read.channels) + ")");
      }
      if (read.rate < 8000 || read.rate > 192000) {
        throw LoadError(file, path, "unsupported sample rate " + std::to_string(read.rate) + " Hz (8000 to 192000)");
      }
      if (blockAlign != read.channels * 2) throw LoadError(file, path, "the block size does not match the channels");
      // Stored only after every check has passed, so the data branch can rely on one or two
      // channels and never divides by zero.
      format = read;
    } else if (isTag(bytes, at, "data")) {
      if (!format) throw LoadError(file, path, "the data chunk comes before the format chunk");
      // A trailing partial frame is dropped.
      const std::size_t frameBytes = format->channels * 2u;
      const std::size_t frames = size / frameBytes;
      std::vector<float> mono(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t sample = body + i * frameBytes;
        // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
        float value = static_cast<float>(s16(bytes, sample)) / 32768.0f;
        if (format->channels == 2) value = (value + static_cast<float>(s16(bytes, sample + 2)) / 32768.0f) * 0.5f;
        mono[i] = value;
      }
      // Later chunks are not looked at. A data chunk without a whole frame gives a clip with no
      // samples, not an error.
      return SoundClip(std::move(name), resample(mono, format->rate));
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1u);
  }
  throw LoadError(file, "", format ? "the file has no data chunk" : "the file has no format chunk");
}

}  // namespace platform
