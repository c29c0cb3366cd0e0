/*
 * Turns a JSON recipe into float samples. fromJson checks the entries while tracking their JSON
 * path and returns a plain recipe; clip wraps a copy of it in a callable that runs samples later,
 * while synthesize runs samples at once. samples adds the layers into one double buffer, shaped by
 * envelope, and clips only the finished sum. frames gives the length to both clip and samples, so
 * the announced and the delivered count agree.
 */
#include "platform/audio/SoundRecipe.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Text.hpp"

namespace platform {

namespace {

constexpr double kMaxDuration = 10.0;
// A tone above half the sample rate would alias to a lower pitch.
constexpr double kMaxTone = SoundClip::kSampleRate / 2.0;
// At this rate the phase gains exactly 1 per sample, so a higher one could not draw noise values
// more often.
constexpr double kMaxNoise = SoundClip::kSampleRate;

// A recipe names no objects and no other assets; the context only tracks the JSON path.
class RecipeContext final : public LoadContext {
 public:
  using LoadContext::LoadContext;
  GameObject& object(const std::string& /*id*/) override { fail("a sound recipe cannot reference scene objects"); }
  const void* asset(std::string_view /*kind*/, const std::string& /*name*/) override {
    fail("a sound recipe cannot reference other assets");
  }
};

// Both bounds are accepted, so callers that must exclude 0 test for it afterwards.
double number(const Json& value, LoadContext& context, double low, double high) {
  double read = readFloat(value, context);
  if (read < low || read > high) {
    context.fail("expected a number from " + toText(low) + " to " + toText(high) + ", found " + toText(read));
  }
  return read;
}

SoundRecipe::Wave readWave(const Json& value, LoadContext& context) {
  if (!value.is_string()) context.fail("expected a wave name, found " + jsonKindName(value));
  const std::string name = value.get<std::string>();
  if (name == "sine") return SoundRecipe::Wave::Sine;
  if (name == "square") return SoundRecipe::Wave::Square;
  if (name == "saw") return SoundRecipe::Wave::Saw;
  if (name == "triangle") return SoundRecipe::Wave::Triangle;
  if (name == "noise") return SoundRecipe::Wave::Noise;
  // No return follows, so this relies on fail not coming back.
  context.fail("unknown wave \"" + name + "\" (sine, square, saw, triangle, noise)");
}

// Keys that are absent keep the defaults of Layer. soundDuration limits only the start; a layer
// may be longer than the sound, and samples cuts it.
SoundRecipe::Layer readLayer(const Json& value, LoadContext& context, double soundDuration) {
  if (!value.is_object()) context.fail("expected a layer object, found " + jsonKindName(value));
  SoundRecipe::Layer layer;
  // The wave decides the frequency limit, so it is read first whatever the key order.
  if (value.contains("wave")) {
    PathSegment segment(context, "wave");
    layer.wave = readWave(value["wave"], context);
  }
  // For example, 30000 Hz is accepted for noise but refused for a sine.
  const double maxFrequency = layer.wave == SoundRecipe::Wave::Noise ? kMaxNoise : kMaxTone;
  for (const auto& [key, item] : value.items()) {
    PathSegment segment(context, key);
    if (key == "wave") {
      continue;
    } else if (key == "frequency") {
      layer.frequency = number(item, context, 0.0, maxFrequency);
      if (layer.frequency <= 0.0) context.fail("a frequency must be more than 0");
    } else if (key == "sweepTo") {
      layer.sweepTo = number(item, context, 0.0, maxFrequency);
      // A stored 0 means "no sweep", so 0 cannot also be a target.
      if (layer.sweepTo <= 0.0) context.fail("a frequency must be more than 0");
    } else if (key == "volume") {
      layer.volume = number(item, context, 0.0, 1.0);
    } else if (key == "start") {
      layer.start = number(item, context, 0.0, soundDuration);
    } else if (key == "duration") {
      layer.duration = number(item, context, 0.0, kMaxDuration);
    } else if (key == "attack") {
      layer.attack = number(item, context, 0.0, kMaxDuration);
    } else if (key == "decay") {
      layer.decay = number(item, context, 0.0, kMaxDuration);
    } else if (key == "sustain") {
      layer.sustain = number(item, context, 0.0, 1.0);
    } else if (key == "release") {
      layer.release = number(item, context, 0.0, kMaxDuration);
    } else {
      context.fail(
          "unknown layer entry (wave, frequency, sweepTo, volume, start, duration, attack, decay, sustain, release)");
    }
  }
  return layer;
}

// Gives the level at t seconds into a layer. With attack 0.01, decay 0.02 and sustain 0.5, t =
// 0.005 gives 0.5 on the way up, t = 0.02 gives 0.75 on the way down, and from 0.03 on it stays at
// 0.5. A zero attack or decay makes its branch unreachable for t from 0 up, so neither division
// meets a zero.
double envelope(const SoundRecipe::Layer& layer, double t, double length) {
  double level = layer.sustain;
  if (t < layer.attack) {
    level = t / layer.attack;
  } else if (t < layer.attack + layer.decay) {
    level = 1.0 - (1.0 - layer.sustain) * (t - layer.attack) / layer.decay;
  }
  // The fade multiplies the level instead of replacing it, so it also works when it overlaps the
  // attack or decay. With length 0.1 and release 0.05, t = 0.075 halves the level.
  if (layer.release > 0.0 && t > length - layer.release) level *= std::max(0.0, (length - t) / layer.release);
  return level;
}

}  // namespace

SoundRecipe SoundRecipe::fromJson(const Json& document, const std::string& file) {
  RecipeContext context(file);
  if (!document.is_object()) context.fail("expected a recipe object {\"duration\", \"layers\", …}");
  SoundRecipe recipe;
  if (!document.contains("duration")) context.fail("a recipe needs a \"duration\"");
  if (!document.contains("layers")) context.fail("a recipe needs \"layers\"");
  {
    // Read ahead of the other entries because readLayer needs it as the upper limit for each
    // start.
    PathSegment segment(context, "duration");
    recipe.duration = number(document["duration"], context, 0.0, kMaxDuration);
    if (recipe.duration <= 0.0) context.fail("a sound must last more than 0 seconds");
  }
  for (const auto& [key, value] : document.items()) {
    PathSegment segment(context, key);
    if (key == "duration") {
      continue;
    } else if (key == "volume") {
      recipe.volume = number(value, context, 0.0, 1.0);
    } else if (key == "seed") {
      std::int32_t seed = 0;
      FieldCodec<std::int32_t>::read(value, seed, context);
      // Going through 32 unsigned bits keeps a negative seed from being sign-extended: -1 becomes
      // 4294967295.
      recipe.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    } else if (key == "layers") {
      if (!value.is_array() || value.empty()) context.fail("expected an array of one or more layers");
      for (std::size_t i = 0; i < value.size(); ++i) {
        PathSegment index(context, std::to_string(i));
        recipe.layers.push_back(readLayer(value[i], context, recipe.duration));
      }
    } else {
      context.fail("unknown recipe entry (duration, volume, seed, layers)");
    }
  }
  return recipe;
}

std::size_t SoundRecipe::frames() const {
  // The fields are public and can be set without fromJson, hence the clamp. A duration of 0.15
  // gives 6615 samples.
  return static_cast<std::size_t>(std::llround(std::clamp(duration, 0.0, kMaxDuration) * SoundClip::kSampleRate));
}

SoundClip SoundRecipe::clip(std::string name) const {
  // The callable owns a copy of the recipe, so the clip can outlive this object and later edits to
  // it do not change the sound.
  return SoundClip(std::move(name), frames(), [recipe = *this] { return recipe.samples(); });
}

SoundClip SoundRecipe::synthesize(std::string name) const { return SoundClip(std::move(name), samples()); }

std::vector<float> SoundRecipe::samples() const {
  constexpr double rate = SoundClip::kSampleRate;
  const double total = std::clamp(duration, 0.0, kMaxDuration);
  const std::size_t count = frames();
  std::vector<double> mix(count, 0.0);
  for (std::size_t index = 0; index < layers.size(); ++index) {
    const Layer& layer = layers[index];
    // A negative duration takes what remains: a start of 0.1 in a sound of 0.15 leaves 0.05
    // seconds.
    const double length = layer.duration < 0.0 ? total - layer.start : layer.duration;
    const auto first = static_cast<std::size_t>(std::llround(std::clamp(layer.start, 0.0, total) * rate));
    // Only the sample range is cut at the end of the sound; sweep and envelope still use the full
    // length. A layer that overruns may therefore stop before its release.
    const auto last = std::min(count, first + static_cast<std::size_t>(std::llround(std::max(0.0, length) * rate)));
    // Each layer gets its own generator, so its noise does not depend on how many values other
    // layers draw. Seed 1 gives 1000003 for layer 0 and 1000004 for layer 1.
    Random noise(seed * 1000003u + index);
    double phase = 0.0;
    double held = noise.range(-1.0f, 1.0f);
    const double target = layer.sweepTo > 0.0 ? layer.sweepTo : layer.frequency;
    for (std::size_t i = first; i < last; ++i) {
      const double t = static_cast<double>(i - first) / rate;
      const double progress = length > 0.0 ? t / length : 0.0;
      // A sweep from 880 to 220 passes 550 halfway through the layer.
      const double frequency = layer.frequency + (target - layer.frequency) * progress;
      double value = 0.0;
      switch (layer.wave) {
        case Wave::Sine:
          value = std::sin(2.0 * std::numbers::pi * phase);
          break;
        case Wave::Square:
          value = phase < 0.5 ? 1.0 : -1.0;
          break;
        // Saw and triangle start at 0 rising, like the sine, so a layer does not begin with a click.
        case Wave::Saw:
          // Phase 0.25 gives 0.5; at 0.5 the value drops to -1 and climbs back towards 0.
          value = phase < 0.5 ? 2.0 * phase : 2.0 * phase - 2.0;
          break;
        case Wave::Triangle:
          // Phases 0.25, 0.5 and 0.75 give 1, 0 and -1.
          value = phase < 0.25 ? 4.0 * phase : (phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0);
          break;
        case Wave::Noise:
          value = held;
          break;
      }
      mix[i] += value * layer.volume * envelope(layer, t, length);
      // Phase counts cycles and is accumulated instead of computed from t, so the wave stays
      // continuous while the frequency changes.
      phase += frequency / rate;
      if (phase >= 1.0) {
        // Keeping the fraction holds the pitch exact over many cycles, and the wave formulas need
        // a phase below 1.
        phase -= std::floor(phase);
        if (layer.wave == Wave::Noise) held = noise.range(-1.0f, 1.0f);
      }
    }
  }
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Clipping comes after the gain: two layers that add up to 1.6 at volume 0.5 give 0.8,
    // unclipped.
    samples[i] = static_cast<float>(std::clamp(mix[i] * volume, -1.0, 1.0));
  }
  return samples;
}

}  // namespace platform
