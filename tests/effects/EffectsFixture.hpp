#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "effects/EffectTypes.hpp"
#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/camera/CameraTypes.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace effectstest {

// A whole engine (physics, animation, audio with the recording back end) over a temporary data folder that
// holds the engine's physics, input and advertising files, a few clips and sounds of known lengths, and the
// scenes a test writes. The log is captured; frames run at a fixed frame time.
//
// Clips: "intro" (once, 1 s), "idle" (loop, 1.2 s), "jump", "wave", "spin" (once, 0.5 s each).
// Sounds: "blip" (0.1 s), "chime" (0.1 s), "music" (2 s).
class EffectsFixture : public ::testing::Test {
 protected:
  using Scene = std::pair<std::string, std::string>;

  EffectsFixture() {
    // Tests run in parallel processes: the folder name must differ between processes.
    static int counter = 0;
    dataDir_ = std::filesystem::path(::testing::TempDir()) /
               ("lanefire-effects-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dataDir_);
    for (const char* folder : {"scenes", "templates", "clips", "sounds"}) {
      std::filesystem::create_directories(dataDir_ / folder);
    }
    for (const char* file : {"physics.json", "input.json", "ads.json"}) {
      std::filesystem::copy_file(std::filesystem::path(LANEFIRE_DATA_DIR) / file, dataDir_ / file);
    }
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
    log_.addSink(capture_);
    platform::registerPhysicsTypes(types_);
    platform::registerAnimationTypes(types_);
    platform::registerAudioTypes(types_);
    platform::registerCameraTypes(types_);
    registerEffectTypes(types_);
  }
  ~EffectsFixture() override {
    engine_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  void write(const std::string& relative, const std::string& text) { std::ofstream(dataDir_ / relative) << text; }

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
    options.dataDir = dataDir_.string();
    options.seed = 11;
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    engine_->start();
  }
  void start(const std::string& objects) { start({{"Main", objects}}); }

  void frames(int count, double seconds = 0.25) {
    for (int i = 0; i < count; ++i) engine_->frame(seconds);
  }

  platform::Engine& engine() { return *engine_; }
  platform::World& world() { return engine_->world(); }
  platform::ObjectRegistry& objects() { return engine_->world().objects(); }
  void setTimeScale(float scale) { world().clock().setTimeScale(scale); }
  double now() { return world().clock().time(); }

  // The first object of that name still in the scene (inactive or destroyed ones included), or null.
  platform::GameObject* find(const std::string& name) {
    for (const auto& object : objects().objects()) {
      if (object->name() == name) return object.get();
    }
    return nullptr;
  }
  platform::GameObject& object(const std::string& name) {
    platform::GameObject* found = find(name);
    if (found == nullptr) throw std::runtime_error("no object named " + name);
    return *found;
  }
  template <class T>
  T& component(const std::string& name) {
    T* found = object(name).getComponent<T>();
    if (found == nullptr) throw std::runtime_error("no such component on " + name);
    return *found;
  }

  const std::vector<platform::HeadlessAudioOutput::Play>& plays() { return engine_->recordedAudio()->plays(); }
  std::vector<std::string> lines(platform::LogLevel level) const {
    std::vector<std::string> found;
    for (const auto& line : capture_.lines()) {
      if (line.level == level) found.push_back(line.text);
    }
    return found;
  }
  std::vector<std::string> warnings() const { return lines(platform::LogLevel::Warning); }
  std::vector<std::string> errors() const { return lines(platform::LogLevel::Error); }

  std::filesystem::path dataDir_;
  platform::Log log_;
  platform::LogCapture capture_;
  platform::TypeRegistry types_;
  std::unique_ptr<platform::Engine> engine_;
};

// A main camera at `position`.
inline std::string mainCamera(const std::string& position = "[0, 6, -8]") {
  return R"({"name": "Camera", "tag": "MainCamera", "transform": {"position": )" + position +
         R"(}, "components": [{"type": "Camera"}]})";
}

}  // namespace effectstest
