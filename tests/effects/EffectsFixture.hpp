#pragma once

#include <string>
#include <utility>
#include <vector>

#include "effects/EffectTypes.hpp"
#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/camera/CameraTypes.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "support/EngineFixture.hpp"

namespace effectstest {

// A whole engine (physics, animation, audio with the recording back end) over a data folder that holds the
// engine's physics, input and advertising files, a few clips and sounds of known lengths, and the scenes a
// test writes. Frames run at 0.25 s unless a test says otherwise.
//
// Clips: "intro" (once, 1 s), "idle" (loop, 1.2 s), "jump", "wave", "spin" (once, 0.5 s each).
// Sounds: "blip" (0.1 s), "chime" (0.1 s), "music" (2 s).
class EffectsFixture : public testsupport::EngineFixture {
 protected:
  using Scene = std::pair<std::string, std::string>;

  EffectsFixture() : EngineFixture("effects", 0.25) {
    data_.copyFromData({"physics.json", "input.json", "ads.json"});
    write("clips/intro.json", R"({"length": 1, "tracks": {"position": [{"time": 0, "value": [0, 0, 0]}]}})");
    write("clips/idle.json",
          R"({"wrap": "loop", "length": 1.2, "tracks": {"position": [{"time": 0, "value": [0, 0, 0]}]}})");
    for (const char* name : {"jump", "wave", "spin"}) {
      write(std::string("clips/") + name + ".json",
            R"({"length": 0.5, "tracks": {"position": [{"time": 0, "value": [0, 0, 0]}]}})");
    }
    write("sounds/blip.json", R"({"duration": 0.1, "layers": [{"wave": "sine", "frequency": 880}]})");
    write("sounds/chime.json", R"({"duration": 0.1, "layers": [{"wave": "triangle", "frequency": 660}]})");
    write("sounds/music.json", R"({"duration": 2, "layers": [{"wave": "sine", "frequency": 220}]})");
    platform::registerPhysicsTypes(types_);
    platform::registerAnimationTypes(types_);
    platform::registerAudioTypes(types_);
    platform::registerCameraTypes(types_);
    registerEffectTypes(types_);
  }

  // Writes each scene (name, JSON array of its objects) and the scene list, builds the engine and loads the
  // first scene; no frame has run yet.
  void start(const std::vector<Scene>& scenes) {
    std::string list;
    for (const auto& [name, objects] : scenes) {
      write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    write("scenes.json", "{\"scenes\": [" + list + "]}");
    engine_.reset();
    capture_.clear();
    platform::EngineOptions options;
    options.seed = 11;
    buildEngine(options).start();
  }
  void start(const std::string& objects) { start({{"Main", objects}}); }
};

// A main camera at `position`.
inline std::string mainCamera(const std::string& position = "[0, 6, -8]") {
  return R"({"name": "Camera", "tag": "MainCamera", "transform": {"position": )" + position +
         R"(}, "components": [{"type": "Camera"}]})";
}

}  // namespace effectstest
