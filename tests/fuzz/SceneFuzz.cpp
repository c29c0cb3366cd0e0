// Fuzzes the scene and template loader: each input is read as a template file (loaded the way the game
// loads data/templates/) and as a scene file (built the way a scene load's trial build is), against the
// shipped game's types, layers, clips, sounds and templates.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "FuzzFolder.hpp"
#include "platform/animation/AnimationLibrary.hpp"
#include "platform/audio/SoundLibrary.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/TemplateLibrary.hpp"
#include "session/GameTypes.hpp"

namespace {

// Keeps one set of shipped types, physics layers, clips, sounds and templates for the whole run,
// and lends it to every input through lookup functions. Each input's bytes take two paths: a fresh
// template library loads them from one subfolder, then a scene loader builds them into a scratch
// registry. Both results are thrown away, so one input's objects do not reach the next.
struct ShippedGame {
  fuzzing::FuzzFolder folder{"scene"};
  platform::Log log;
  platform::TypeRegistry types;
  platform::PhysicsSettings physics;
  platform::AnimationLibrary clips;
  platform::SoundLibrary sounds;
  platform::TemplateLibrary templates{log};

  // Templates load last because they are handed the types, clips, sounds and layer names filled in
  // above. A throw from here is outside readExpectingOnlyLoadErrors, so broken shipped data is not
  // mistaken for a bad input.
  ShippedGame() {
    const std::string data = LANEFIRE_DATA_DIR;
    registerGameTypes(types);
    physics = platform::PhysicsSettings::load(data + "/physics.json");
    clips.load(data + "/clips");
    sounds.load(data + "/sounds");
    templates.load(data + "/templates", types, otherAssets(), layers());
  }

  // The returned function holds `this`, so it must not outlive the struct. Sounds are asked only
  // when the clip lookup gives null.
  platform::AssetLookup otherAssets() const {
    return [this](std::string_view kind, const std::string& name) -> const void* {
      if (const void* clip = clips.lookup()(kind, name)) return clip;
      return sounds.lookup()(kind, name);
    };
  }
  platform::AssetLookup allAssets() const {
    return [this](std::string_view kind, const std::string& name) -> const void* {
      if (kind == "template") return templates.find(name);
      return otherAssets()(kind, name);
    };
  }
  std::function<int(std::string_view)> layers() const {
    return [this](std::string_view name) { return physics.layerIndex(name); };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ShippedGame game;
  game.folder.write("templates/Fuzzed.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the template library", [&] {
    platform::TemplateLibrary library(game.log);
    library.load(game.folder.path("templates"), game.types, game.otherAssets(), game.layers());
  });

  const std::string scene = game.folder.write("scenes/Fuzzed.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the scene loader", [&] {
    platform::Json document = platform::JsonFile::read(scene);
    // `{"objects": []}` passes on the inner array, while a document without that key, such as
    // `[]`, goes to the loader whole.
    const bool sceneForm = document.is_object() && document.contains("objects");
    platform::ObjectRegistry scratch(game.log);
    platform::SceneLoader loader(game.types, game.allAssets(), game.layers());
    try {
      loader.addObjects(scene, sceneForm ? document["objects"] : document, scratch);
      loader.resolve();
    } catch (...) {
      // Drops the half-built objects while `scratch` still exists, then lets the wrapper judge the
      // exception.
      loader.discard();
      throw;
    }
  });
  return 0;
}
