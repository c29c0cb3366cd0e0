#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/animation/AnimationLibrary.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/audio/AudioOutputTee.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/audio/SoundLibrary.hpp"
#include "platform/camera/DebugLines.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/AddressOpener.hpp"
#include "platform/services/RuntimePlatform.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "platform/services/SystemServices.hpp"
#include "platform/ui/Interface.hpp"

namespace platform {

class Log;
class TypeRegistry;

struct EngineOptions {
  std::string dataDir;
  // ":memory:" keeps nothing between runs (tests).
  std::string settingsPath = ":memory:";
  std::uint64_t seed = 0;
  RuntimePlatform platform = detectedPlatform();
  // The front end's sound output; without one, plays are recorded (headless).
  AudioOutput* audioOutput = nullptr;
  // With a front end's output, also record the plays (for a state dump). Off by default: the record keeps
  // every play of the run.
  bool recordAudio = false;
  // The front end's way of opening addresses; without one, they are only recorded.
  AddressOpener* opener = nullptr;
  // The front end's input feed (the desktop's device events, a scripted timeline): it takes part in the
  // frame right after the advertising callbacks and before input is sampled, so what it feeds applies in
  // this frame's input phase.
  WorldSystem* inputFeed = nullptr;
};

// Everything a front end drives: the world and, around it, the engine's systems in the order the frame
// needs them (advertising callbacks, input, interface clicks, physics, animation, audio, toasts). The
// desktop game, the headless runner and the tests build the same Engine, so they run the same steps.
//
// The constructor reads the engine's data (physics layers, input map, advertising set-up, clips, sounds);
// start() reads the scene list and templates and loads the first scene. Both throw LoadError.
class Engine {
 public:
  Engine(Log& log, const TypeRegistry& types, EngineOptions options);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  void start(std::optional<std::string> scene = {});
  // False when the game stood still behind a full-screen advertisement and no frame ran (see World). Writes
  // that waited for another program's lock on the settings are tried again either way.
  bool frame(double realSeconds) {
    bool ran = world_->frame(realSeconds);
    settings_.retryPending();
    return ran;
  }

  World& world() { return *world_; }
  Log& log() const { return *log_; }
  SettingsStore& settings() { return settings_; }
  Input& input() { return *input_; }
  Interface& interface() { return *interface_; }
  Toasts& toasts() { return interface_->toasts(); }
  SimulatedAdService& ads() { return *ads_; }
  SystemServices& system() { return *system_; }
  PhysicsWorld& physics() { return *physics_; }
  AnimationSystem& animation() { return *animation_; }
  AudioSystem& audio() { return *audio_; }
  DebugLines& debugLines() { return debugLines_; }
  const AnimationLibrary& clips() const { return clips_; }
  const SoundLibrary& sounds() const { return sounds_; }
  // The recorded plays when no front end's output was given or recordAudio was asked for, else null.
  HeadlessAudioOutput* recordedAudio() {
    return options_.audioOutput == nullptr || options_.recordAudio ? &recorder_ : nullptr;
  }
  const EngineOptions& options() const { return options_; }

 private:
  Log* log_;
  EngineOptions options_;
  SettingsStore settings_;
  AnimationLibrary clips_;
  SoundLibrary sounds_;
  HeadlessAudioOutput recorder_;
  DebugLines debugLines_;
  // The front end's output and the recorder together, with recordAudio.
  std::optional<AudioOutputTee> tee_;
  // The world goes after the systems are gone, but its objects are removed first (see ~Engine).
  std::unique_ptr<World> world_;
  std::unique_ptr<SimulatedAdService> ads_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Interface> interface_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<SystemServices> system_;
};

}  // namespace platform
