#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.hpp"

namespace platform {

// A sound described as a few synthesized layers, summed: data/sounds/<name>.json makes the sound <name>.
//
//   {
//     "duration": 0.15,          seconds of the whole sound, more than 0 and at most 10
//     "volume": 0.8,             gain of the summed layers, 0 to 1 (default 1); the sum is then clipped to [-1, 1]
//     "seed": 7,                 seed of the noise generator (default 1); same recipe, same samples
//     "layers": [                one or more
//       {
//         "wave": "square",      sine, square, saw, triangle or noise
//         "frequency": 880,      Hz (default 440); for noise, how often a new random value is drawn
//         "sweepTo": 220,        Hz, optional: the frequency moves linearly to this by the layer's end
//         "volume": 0.5,         0 to 1 (default 1)
//         "start": 0,            seconds into the sound (default 0)
//         "duration": 0.1,       seconds (default: to the end of the sound)
//         "attack": 0.005,       envelope: seconds from silence to full level (default 0)
//         "decay": 0.03,         seconds from full level down to the sustain level (default 0)
//         "sustain": 0.4,        level held after the decay, 0 to 1 (default 1)
//         "release": 0.05        seconds of fade to silence at the layer's end (default 0)
//       }
//     ]
//   }
//
// Tones may go up to 22050 Hz (half the sample rate), noise up to 44100 Hz (a new value every sample).
// Synthesis is deterministic: the only randomness is the noise generator, seeded from "seed" and the
// layer's index, so a recipe always gives the same samples.
class SoundRecipe {
 public:
  enum class Wave { Sine, Square, Saw, Triangle, Noise };

  struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    double sweepTo = 0.0;  // 0: no sweep
    double volume = 1.0;
    double start = 0.0;
    double duration = -1.0;  // below 0: to the end of the sound
    double attack = 0.0;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.0;
  };

  double duration = 0.1;
  double volume = 1.0;
  std::uint64_t seed = 1;
  std::vector<Layer> layers;

  // Reads a recipe document; every problem is a LoadError naming `file`, the JSON path and the reason.
  static SoundRecipe fromJson(const nlohmann::json& document, const std::string& file);

  // round(duration × 44100) samples.
  SoundClip synthesize(std::string name) const;
  // The same clip, made when its samples are first needed (see SoundClip): what the library holds, so a
  // sound the game never plays costs only its recipe.
  SoundClip clip(std::string name) const;
  // How many samples the sound has.
  std::size_t frames() const;

 private:
  std::vector<float> samples() const;
};

}  // namespace platform
