// Fuzzes the readers of the data folder's other files: each input is read as an animation clip, a sound
// recipe (and synthesized, as a play would), a WAV sound, the input map, the physics settings, the
// advertising set-up and the application settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFolder.hpp"
#include "platform/animation/AnimationLibrary.hpp"
#include "platform/audio/SoundLibrary.hpp"
#include "platform/input/InputMap.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/services/SimulatedAdConfig.hpp"
#include "screens/AppSettings.hpp"

namespace {

void play(const platform::SoundLibrary& sounds, const std::string& name) {
  if (const platform::SoundClip* clip = sounds.find(name)) clip->readSamples([](const std::vector<float>&) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::FuzzFolder folder("data");
  folder.write("clips/fuzzed.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the clip library", [&] {
    platform::AnimationLibrary clips;
    clips.load(folder.path("clips"));
  });
  folder.write("sounds/fuzzed.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the sound library (a recipe)", [&] {
    platform::SoundLibrary sounds;
    sounds.load(folder.path("sounds"));
    play(sounds, "fuzzed");
  });
  folder.write("wav/fuzzed.wav", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the sound library (a WAV file)", [&] {
    platform::SoundLibrary sounds;
    sounds.load(folder.path("wav"));
    play(sounds, "fuzzed");
  });
  const std::string input = folder.write("input.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the input map", [&] { platform::InputMap::load(input); });
  const std::string physics = folder.write("physics.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the physics settings", [&] { platform::PhysicsSettings::load(physics); });
  const std::string ads = folder.write("ads.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the advertising set-up", [&] { platform::SimulatedAdConfig::load(ads); });
  const std::string app = folder.write("app.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors(
      "the application settings", [&] { AppSettings::read(app, [](const char*) -> const char* { return nullptr; }); });
  return 0;
}
