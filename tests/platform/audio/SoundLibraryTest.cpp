/*
 * Checks how a folder of sound files turns into playable clips. Small helpers build WAV files in
 * memory, and a fixture gives each test a folder of its own; most tests write files there, load
 * the folder into a SoundLibrary, then look at the clip found under the file's name or at the
 * LoadError thrown. Two parameterized suites feed in one broken WAV or recipe per case and compare
 * the file, path and reason of the error. The envelope test needs no folder and synthesizes a
 * recipe directly, and the last test loads the sounds in the data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/audio/SoundLibrary.hpp"
#include "platform/audio/SoundRecipe.hpp"
#include "platform/audio/WavFile.hpp"
#include "platform/core/LoadContext.hpp"

namespace {

using platform::SoundClip;
using platform::SoundLibrary;
using Bytes = std::vector<std::uint8_t>;

// Little-endian WAV pieces, written byte by byte so the reader is checked against the format itself.
void put16(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(Bytes& bytes, std::uint32_t value) {
  // Lowest byte first: 44100 is 0xAC44, so it goes out as 44 AC 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
}
// Copies four characters and no terminator, so the tag must have at least four; "fmt " carries a
// trailing space for that reason.
void putTag(Bytes& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe 16-bit mono PCM at 44100 Hz, and a case overrides only what it is about.
// The fields change the header and the chunk layout, not the samples: with bits set to 8 the data
// is still written as 16-bit values.
struct WavFormat {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 44100;
  std::uint16_t bits = 16;
  bool fmtFirst = true;
  bool extraChunk = false;
};

Bytes fmtChunk(const WavFormat& format) {
  Bytes chunk;
  putTag(chunk, "fmt ");
  // The size of the fields that follow, without the tag and the size itself: 2 + 2 + 4 + 4 + 2 +
  // 2.
  put32(chunk, 16);
  put16(chunk, format.format);
  put16(chunk, format.channels);
  put32(chunk, format.rate);
  // Bytes per second, then bytes per frame: 88200 and 2 for the default format, 176400 and 4 with
  // two channels.
  put32(chunk, format.rate * format.channels * format.bits / 8);
  put16(chunk, static_cast<std::uint16_t>(format.channels * format.bits / 8));
  put16(chunk, format.bits);
  return chunk;
}

// Samples go in as given, so a stereo file needs them interleaved, left before right. The data
// size comes from their number alone and is not checked against the channel count.
Bytes wav(const WavFormat& format, const std::vector<std::int16_t>& samples) {
  Bytes data;
  putTag(data, "data");
  put32(data, static_cast<std::uint32_t>(samples.size() * 2));
  // The cast keeps the two's complement bits: -1 becomes 0xFFFF and is written as FF FF.
  for (std::int16_t sample : samples) put16(data, static_cast<std::uint16_t>(sample));
  Bytes body;
  putTag(body, "WAVE");
  Bytes fmt = fmtChunk(format);
  if (format.extraChunk) {  // an odd-sized chunk the reader must skip, pad byte included
    putTag(body, "LIST");
    // RIFF does not count the pad byte, so the size says 3 while four bytes follow. A reader that
    // moved on by only 3 would begin the next tag on the zero byte.
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});
  }
  if (format.fmtFirst) body.insert(body.end(), fmt.begin(), fmt.end());
  body.insert(body.end(), data.begin(), data.end());
  if (!format.fmtFirst) body.insert(body.end(), fmt.begin(), fmt.end());
  Bytes file;
  putTag(file, "RIFF");
  // Counts everything after this field, the WAVE tag included. With two mono samples that is 4 +
  // 24 for the format chunk + 12 for the data chunk = 40, in a file of 48 bytes.
  put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

class SoundLibraryTest : public ::testing::Test {
 protected:
  SoundLibraryTest() {
    // Googletest constructs a new fixture for each test, so the counter has to be static to tell
    // their folders apart. The process id does the same for test programs running side by side,
    // and clearing the folder first removes leftovers from an earlier process that had the same
    // id.
    static int counter = 0;
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("lanefire-sounds-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~SoundLibraryTest() override { std::filesystem::remove_all(folder_); }
  // Replaces a file of the same name, which the reload tests depend on. The temporary stream
  // closes at the end of the statement, so the text is on disk before a load that follows.
  void write(const std::string& file, const std::string& text) { std::ofstream(folder_ / file) << text; }
  void write(const std::string& file, const Bytes& bytes) {
    std::ofstream out(folder_ / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A new library on every call, so two calls read the folder and build their clips independently
  // of each other.
  SoundLibrary loaded() {
    SoundLibrary library;
    library.load(folder_.string());
    return library;
  }

  std::filesystem::path folder_;
};

TEST_F(SoundLibraryTest, AMonoWavReadsBackItsSamples) {
  // Zero, the two halves, both extremes and the smallest step either side of zero, so a mistake in
  // sign or byte order shows.
  const std::vector<std::int16_t> samples = {0, 16384, -16384, 32767, -32768, 1, -1};
  write("beep.wav", wav({}, samples));
  SoundLibrary library;
  library.load(folder_.string());
  const SoundClip& clip = *library.find("beep");
  ASSERT_EQ(clip.samples().size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The divisor is 32768 for both signs: 16384 gives 0.5, -32768 gives exactly -1, and 32767
    // stays just below 1.
    EXPECT_FLOAT_EQ(clip.samples()[i], samples[i] / 32768.0f) << i;
  }
  EXPECT_DOUBLE_EQ(clip.length(), samples.size() / 44100.0);
}

TEST_F(SoundLibraryTest, AStereoWavAtAnotherRateIsMixedToMonoAndResampledTo44100) {
  WavFormat format;
  format.channels = 2;
  format.rate = 22050;
  format.extraChunk = true;
  // Left and right frames: (1000, 3000), (2000, 4000), … so the mono mean is 2000, 3000, 4000, 5000.
  write("wide.WAV", wav(format, {1000, 3000, 2000, 4000, 3000, 5000, 4000, 6000}));
  SoundLibrary library;
  library.load(folder_.string());
  const SoundClip& clip = *library.find("wide");
  ASSERT_EQ(clip.samples().size(), 8u);  // twice the frames at twice the rate
  // At double the rate each output sample moves on by half an input frame: index 1 lies at 0.5,
  // midway between 2000 and 3000, hence 2500. Index 7 lies at 3.5, past the last frame, where the
  // final value is held.
  const float expected[] = {2000, 2500, 3000, 3500, 4000, 4500, 5000, 5000};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(clip.samples()[i] * 32768.0f, expected[i], 0.01f) << i;
}

// The path must match exactly and is empty when no single chunk is at fault, while the reason need
// only occur somewhere in the message. The first field becomes the test's name, so it must be
// unique and hold only characters googletest accepts.
struct BadWav {
  const char* what;
  Bytes bytes;
  const char* path;
  const char* reason;
};

// Cuts the end off but leaves the sizes in the headers alone, so they promise more than the file
// holds.
Bytes truncated(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

class SoundLibraryBadWavTest : public SoundLibraryTest, public ::testing::WithParamInterface<BadWav> {};

TEST_P(SoundLibraryBadWavTest, IsALoadErrorNamingTheFileAndTheChunk) {
  const BadWav& bad = GetParam();
  write("bad.wav", bad.bytes);
  try {
    SoundLibrary library;
    library.load(folder_.string());
    // Reached only if load() returns. An exception of another type is not caught here, and
    // googletest then reports the test as failed.
    FAIL() << "the bad file loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_NE(error.file().find("bad.wav"), std::string::npos);
    EXPECT_EQ(error.path(), bad.path);
    EXPECT_NE(error.reason().find(bad.reason), std::string::npos) << error.what();
  }
}

// A file of two mono samples takes 12 bytes up to the WAVE tag, 24 for the format chunk, 8 for the
// data header and 4 for the samples, 48 in all. Cutting it to 46 therefore halves the samples, and
// cutting it to 36 ends it right after the format chunk.
INSTANTIATE_TEST_SUITE_P(
    Wavs, SoundLibraryBadWavTest,
    ::testing::Values(BadWav{"Empty", {}, "", "not a WAV file"},
                      BadWav{"NotRiff", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "",
                             "not a WAV file"},
                      BadWav{"EightBit", wav({.bits = 8}, {1, 2}), "/fmt", "only 16-bit"},
                      BadWav{"Float", wav({.format = 3}, {1, 2}), "/fmt", "only integer PCM"},
                      BadWav{"ThreeChannels", wav({.channels = 3}, {1, 2, 3}), "/fmt", "mono or stereo"},
                      BadWav{"OddRate", wav({.rate = 1000}, {1, 2}), "/fmt", "sample rate 1000"},
                      BadWav{"DataFirst", wav({.fmtFirst = false}, {1, 2}), "/data", "before the format chunk"},
                      // The data chunk says 4 bytes but the file ends after 2 of them.
                      BadWav{"Truncated", truncated(wav({}, {1, 2}), 46), "/data", "runs past the end"},
                      BadWav{"NoData", truncated(wav({}, {1, 2}), 36), "", "no data chunk"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SoundLibraryTest, ARecipeSynthesizesTheSameSamplesEveryTimeAtTheRightLength) {
  const char* recipe = R"({"duration": 0.1, "volume": 0.5, "seed": 4, "layers": [
      {"wave": "square", "frequency": 441},
      {"wave": "noise", "frequency": 44100, "volume": 0.25, "start": 0.05}]})";
  write("zap.json", recipe);
  SoundLibrary first = loaded();
  SoundLibrary second = loaded();
  const SoundClip& zap = *first.find("zap");
  ASSERT_EQ(zap.samples().size(), 4410u);
  // Compares every sample of two separate loads, so the noise has to depend on the recipe's seed
  // and on nothing left over from an earlier synthesis.
  EXPECT_EQ(zap.samples(), second.find("zap")->samples());
  // Before the noise layer starts the square wave alone sounds: half volume, 100 samples per period.
  for (std::size_t i : {0, 10, 40, 2110, 2140}) EXPECT_FLOAT_EQ(zap.samples()[i], 0.5f) << i;
  for (std::size_t i : {60, 90, 2160, 2190}) EXPECT_FLOAT_EQ(zap.samples()[i], -0.5f) << i;
  // After it, the noise moves every sample off the square's two levels.
  const auto offLevels = std::count_if(zap.samples().begin() + 2205, zap.samples().end(),
                                       [](float s) { return std::fabs(std::fabs(s) - 0.5f) > 1e-6f; });
  // The noise starts at 0.05 s, sample 2205, which leaves 2205 samples to count. The limit of 2000
  // leaves room for noise values so near zero that the sample stays on its level.
  EXPECT_GT(offLevels, 2000);
  // The loudest possible sum is the recipe's volume times both layers at full swing: 0.5 * (1 +
  // 0.25) = 0.625.
  EXPECT_TRUE(std::all_of(zap.samples().begin(), zap.samples().end(), [](float s) { return std::fabs(s) <= 0.625f; }));

  // Another seed gives other noise, the same square.
  write("zap.json", std::string(recipe).replace(std::string(recipe).find("\"seed\": 4"), 9, "\"seed\": 5"));
  SoundLibrary reseeded = loaded();
  EXPECT_NE(reseeded.find("zap")->samples(), zap.samples());
  // Sample 40 comes before the noise begins, so the seed must not affect it.
  EXPECT_FLOAT_EQ(reseeded.find("zap")->samples()[40], 0.5f);
}

TEST_F(SoundLibraryTest, TheEnvelopeAndTheSweepShapeTheLayer) {
  platform::SoundRecipe recipe;
  recipe.duration = 1.0;
  platform::SoundRecipe::Layer layer;
  // A square wave has the same magnitude throughout, so the absolute value of a sample is the
  // envelope itself. Here it climbs to 1 by 0.1 s, falls to 0.5 by 0.2 s, holds until 0.8 s and
  // fades out by 1.0 s.
  layer.wave = platform::SoundRecipe::Wave::Square;
  layer.frequency = 10;
  layer.attack = 0.1;
  layer.decay = 0.1;
  layer.sustain = 0.5;
  layer.release = 0.2;
  recipe.layers.push_back(layer);
  const SoundClip clip = recipe.synthesize("env");
  auto at = [&](double seconds) { return std::fabs(clip.samples()[static_cast<std::size_t>(seconds * 44100)]); };
  EXPECT_FLOAT_EQ(at(0.0), 0.0f);
  EXPECT_NEAR(at(0.05), 0.5f, 1e-4);   // halfway up the attack
  EXPECT_NEAR(at(0.15), 0.75f, 1e-4);  // halfway down the decay
  EXPECT_NEAR(at(0.5), 0.5f, 1e-6);    // sustain
  EXPECT_NEAR(at(0.9), 0.25f, 1e-4);   // halfway through the release

  // A sweep from 10 to 30 Hz: sign changes come faster toward the end.
  recipe.layers[0] = {};
  // The layer was just put back to its defaults, so none of the envelope set above carries over
  // into the sweep.
  recipe.layers[0].wave = platform::SoundRecipe::Wave::Square;
  recipe.layers[0].frequency = 10;
  recipe.layers[0].sweepTo = 30;
  const SoundClip swept = recipe.synthesize("sweep");
  // Counts sign changes between neighbours within from to to, the end excluded. Starting at from +
  // 1 keeps the earlier neighbour inside the range.
  auto flips = [&](std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t i = from + 1; i < to; ++i) count += (swept.samples()[i] > 0) != (swept.samples()[i - 1] > 0);
    return count;
  };
  // A steady pitch would flip equally often in both halves and fail this; an even sweep gives
  // roughly 15 flips, then 25.
  EXPECT_LT(flips(0, 22050), flips(22050, 44100));
}

struct BadRecipe {
  const char* what;
  const char* text;
  const char* path;
  const char* reason;
};

class SoundLibraryBadRecipeTest : public SoundLibraryTest, public ::testing::WithParamInterface<BadRecipe> {};

TEST_P(SoundLibraryBadRecipeTest, IsALoadErrorNamingFileAndPathAndLoadsNothingOfTheFolder) {
  const BadRecipe& bad = GetParam();
  // Valid, and named to sort ahead of the broken recipe, so a loader that takes files by name and
  // stores clips as it goes would already hold this one when it fails.
  write("a_good.json", R"({"duration": 0.1, "layers": [{}]})");
  write("broken.json", bad.text);
  // Declared outside the try so that it outlives the failed load and its size can be checked
  // afterwards.
  SoundLibrary library;
  try {
    library.load(folder_.string());
    FAIL() << "the bad recipe loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_NE(error.file().find("broken.json"), std::string::npos);
    EXPECT_EQ(error.path(), bad.path);
    EXPECT_NE(error.reason().find(bad.reason), std::string::npos) << error.what();
  }
  EXPECT_EQ(library.size(), 0u);
}

// Each text has a single fault, so the expected path can be exact. Paths count layers from 0,
// which makes the second layer /layers/1, and an empty path stands for the document as a whole. An
// empty layer is valid, so {} serves wherever the layers are not the point.
INSTANTIATE_TEST_SUITE_P(
    Recipes, SoundLibraryBadRecipeTest,
    ::testing::Values(
        BadRecipe{"Syntax", "{\"duration\": 0.1,\n \"layers\": [", "", "invalid JSON at line 2"},
        BadRecipe{"NoDuration", R"({"layers": [{}]})", "", "needs a \"duration\""},
        BadRecipe{"ZeroDuration", R"({"duration": 0, "layers": [{}]})", "/duration", "more than 0"},
        BadRecipe{"TooLong", R"({"duration": 60, "layers": [{}]})", "/duration", "from 0 to 10"},
        BadRecipe{"NoLayers", R"({"duration": 0.1, "layers": []})", "/layers", "one or more layers"},
        BadRecipe{"UnknownEntry", R"({"duration": 0.1, "layers": [{}], "pan": 1})", "/pan", "unknown recipe entry"},
        BadRecipe{"UnknownWave", R"({"duration": 0.1, "layers": [{}, {"wave": "pulse"}]})", "/layers/1/wave",
                  "unknown wave \"pulse\""},
        BadRecipe{"ToneAboveNyquist", R"({"duration": 0.1, "layers": [{"frequency": 30000}]})", "/layers/0/frequency",
                  "from 0 to 22050"},
        BadRecipe{"ZeroFrequency", R"({"duration": 0.1, "layers": [{"wave": "saw", "sweepTo": 0}]})",
                  "/layers/0/sweepTo", "more than 0"},
        BadRecipe{"Sustain", R"({"duration": 0.1, "layers": [{"sustain": 1.5}]})", "/layers/0/sustain", "from 0 to 1"},
        BadRecipe{"TextVolume", R"({"duration": 0.1, "layers": [{"volume": "loud"}]})", "/layers/0/volume",
                  "expected a number"},
        BadRecipe{"UnknownLayerEntry", R"({"duration": 0.1, "layers": [{"pitch": 2}]})", "/layers/0/pitch",
                  "unknown layer entry"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SoundLibraryTest, TwoFilesForOneNameAreAnError) {
  write("shot.json", R"({"duration": 0.1, "layers": [{}]})");
  write("shot.wav", wav({}, {0, 1}));
  try {
    loaded();
    FAIL() << "both files loaded";
  } catch (const platform::LoadError& error) {
    // Expects the recipe to have claimed the name first, so the files must be taken in a fixed
    // order, shot.json before shot.wav, and not as the file system happens to list them.
    EXPECT_NE(error.reason().find("already made by shot.json"), std::string::npos) << error.what();
  }
}

TEST_F(SoundLibraryTest, AReloadKeepsTheClipsWhereTheWorldFoundThem) {
  write("tick.json", R"({"duration": 0.1, "layers": [{}]})");
  SoundLibrary library;
  library.load(folder_.string());
  const SoundClip* before = library.find("tick");
  write("tick.json", R"({"duration": 0.2, "layers": [{}]})");
  library.load(folder_.string());
  // The same address with new contents: the reload has to refill the existing clip, because
  // pointers handed out earlier are still in use. The new length is 0.2 * 44100 = 8820 samples.
  EXPECT_EQ(library.find("tick"), before);
  EXPECT_EQ(before->samples().size(), 8820u);
  EXPECT_EQ(library.lookup()("sound", "tick"), before);
  // The lookup checks the kind as well as the name, so a known name under another kind finds
  // nothing.
  EXPECT_EQ(library.lookup()("clip", "tick"), nullptr);
}

TEST(SoundLibraryDataTest, TheShippedRecipesLoadAndStayInRange) {
  SoundLibrary library;
  library.load(std::string(LANEFIRE_DATA_DIR) + "/sounds");
  for (const char* name : {"click", "shot", "hit"}) {
    SCOPED_TRACE(name);
    const SoundClip* clip = library.find(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.0);
    float peak = 0.0f;
    for (float sample : clip->samples()) peak = std::max(peak, std::fabs(sample));
    // The lower bound catches a sound that came out all but silent, the upper one a mix that
    // leaves the range of -1 to 1.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
  }
}

}  // namespace
