#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/audio/SoundClip.hpp"
#include "platform/audio/SoundRecipe.hpp"

// Clips that are synthesized when first needed: what they know before, when they make their samples, and
// that the back end's one-off read never leaves a second copy behind.
namespace {

using platform::SoundClip;

const std::vector<float> kTone{0.25f, -0.5f, 0.75f, -1.0f};

TEST(SoundClip, ASynthesizedClipMakesItsSamplesOnlyWhenAskedAndKeepsThemOnlyForSamples) {
  int made = 0;
  SoundClip clip("tone", kTone.size(), [&made] {
    ++made;
    return kTone;
  });
  // What the audio system needs to time a sound is known without the samples.
  EXPECT_EQ(clip.frames(), 4u);
  EXPECT_DOUBLE_EQ(clip.length(), 4.0 / SoundClip::kSampleRate);
  EXPECT_EQ(made, 0);

  // A one-off read gets them made for it, every time: nothing is kept.
  std::vector<float> lent;
  clip.readSamples([&lent](const std::vector<float>& samples) { lent = samples; });
  clip.readSamples([](const std::vector<float>&) {});
  EXPECT_EQ(lent, kTone);
  EXPECT_EQ(made, 2);

  // samples() makes them once and keeps them; a read then lends the kept ones.
  EXPECT_EQ(clip.samples(), kTone);
  const float* kept = clip.samples().data();
  const float* read = nullptr;
  clip.readSamples([&read](const std::vector<float>& samples) { read = samples.data(); });
  EXPECT_EQ(read, kept);
  EXPECT_EQ(made, 3);
}

TEST(SoundClip, AClipGivenItsSamplesLendsThemAsTheyAre) {
  SoundClip clip("tone", kTone);
  EXPECT_EQ(clip.frames(), 4u);
  const float* read = nullptr;
  clip.readSamples([&read](const std::vector<float>& samples) { read = samples.data(); });
  EXPECT_EQ(read, clip.samples().data());
}

TEST(SoundClip, ARecipesClipIsTheSoundItSynthesizesAndSurvivesBeingMovedBeforeItIsMade) {
  platform::SoundRecipe recipe;
  recipe.duration = 0.05;
  recipe.seed = 9;
  platform::SoundRecipe::Layer noise;
  noise.wave = platform::SoundRecipe::Wave::Noise;
  noise.frequency = 8000;
  recipe.layers.push_back(noise);
  const SoundClip made = recipe.synthesize("hiss");

  // Moved as the library moves a reloaded clip into its slot, then made: the recipe went along.
  SoundClip later = recipe.clip("hiss");
  SoundClip slot;
  slot = std::move(later);
  EXPECT_EQ(slot.name(), "hiss");
  EXPECT_EQ(slot.frames(), made.samples().size());
  EXPECT_EQ(recipe.frames(), made.samples().size());
  EXPECT_EQ(slot.samples(), made.samples());
}

}  // namespace
