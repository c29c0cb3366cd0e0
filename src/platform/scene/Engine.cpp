/*
 * Assembles a running engine from a data folder and takes it apart again. The constructor reads
 * the configuration first, then makes the world, publishes the shared services in its object
 * registry, builds the systems on that registry and finally adds them in frame order. The
 * destructor goes the other way: objects, then systems, then the world itself.
 */
#include "platform/scene/Engine.hpp"

#include <filesystem>

#include "platform/core/Log.hpp"
#include "platform/input/InputBindings.hpp"

namespace platform {

Engine::Engine(Log& log, const TypeRegistry& types, EngineOptions options)
    : log_(&log), options_(std::move(options)), settings_(options_.settingsPath, log) {
  const std::string& data = options_.dataDir;
  std::error_code error;
  // The error_code overload turns a failed lookup into false, so an unreadable path also ends in a
  // LoadError rather than a filesystem exception.
  if (!std::filesystem::is_directory(data, error)) throw LoadError(data, "", "no such data folder");
  // All of these are read before the world exists, so a bad file stops the start-up with no system
  // built.
  PhysicsSettings physicsSettings = PhysicsSettings::load(data + "/physics.json");
  InputMap inputMap = InputMap::load(data + "/input.json");
  SimulatedAdConfig adConfig = SimulatedAdConfig::load(data + "/ads.json");
  clips_.load(data + "/clips");
  sounds_.load(data + "/sounds");

  world_ = std::make_unique<World>(log, types, data, options_.seed);
  World& world = *world_;
  // Has to happen before physicsSettings is moved into the physics world below.
  world.setLayerNames(physicsSettings.layers);
  world.addAssetKind("clip", clips_.lookup());
  world.addAssetKind("sound", sounds_.lookup());
  ObjectRegistry& objects = world.objects();
  // Provided before the systems are constructed, since they are given this same registry.
  objects.provide<SettingsStore>(&settings_);
  objects.provide<DebugLines>(&debugLines_);

  // The frame calls the systems in the order they are added: callbacks (step 1), input then interface
  // clicks (step 2), physics (step 4), animation, audio and toasts (step 8).
  ads_ = std::make_unique<SimulatedAdService>(objects, std::move(adConfig));
  input_ = std::make_unique<Input>(objects, std::move(inputMap));
  input_->rebind(InputBindings::stored(input_->defaults(), settings_, log));
  // Only a stored choice overrides the service; without the key it keeps the state it was
  // constructed with.
  if (settings_.hasKey(SimulatedAdService::kEnabledKey)) {
    ads_->setEnabled(settings_.getInt(SimulatedAdService::kEnabledKey, 1) != 0);
  }
  interface_ = std::make_unique<Interface>(objects);
  physics_ = std::make_unique<PhysicsWorld>(objects, std::move(physicsSettings));
  animation_ = std::make_unique<AnimationSystem>(objects);
  // Three cases: no front end output means the recorder alone, an output alone is used directly,
  // and an output with recordAudio goes through the tee to both.
  AudioOutput* output = &recorder_;
  if (options_.audioOutput != nullptr && options_.recordAudio) {
    output = &tee_.emplace(*options_.audioOutput, recorder_);
  } else if (options_.audioOutput != nullptr) {
    output = options_.audioOutput;
  }
  audio_ = std::make_unique<AudioSystem>(objects, output);
  system_ = std::make_unique<SystemServices>(objects, options_.platform, options_.opener);
  world.addSystem(*ads_);
  if (options_.inputFeed != nullptr) world.addSystem(*options_.inputFeed);
  for (WorldSystem* system : std::initializer_list<WorldSystem*>{input_.get(), interface_.get(), physics_.get(),
                                                                 animation_.get(), audio_.get()}) {
    world.addSystem(*system);
  }
}

Engine::~Engine() {
  // Objects leave first: their onDestroy may still call the systems (a collider leaving the physics
  // world, a listener leaving the advertising service).
  world_->shutdown();
  // The reverse of the order in which they were added. The systems are unregistered while the
  // world is still alive; the members are destroyed only after this body ends.
  for (WorldSystem* system : std::initializer_list<WorldSystem*>{audio_.get(), animation_.get(), physics_.get(),
                                                                 interface_.get(), input_.get(), ads_.get()}) {
    world_->removeSystem(*system);
  }
  // The feed belongs to the caller and is still used here, so it must outlive the engine.
  if (options_.inputFeed != nullptr) world_->removeSystem(*options_.inputFeed);
}

void Engine::start(std::optional<std::string> scene) {
  world_->loadData();
  world_->startScene(std::move(scene));
}

}  // namespace platform
