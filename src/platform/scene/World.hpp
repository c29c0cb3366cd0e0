#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/WorldSystem.hpp"
#include "platform/scene/SceneList.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/TemplateLibrary.hpp"

namespace platform {

class Log;

// The running game: the scene's objects, the template library, the scene list and the frame. Both front
// ends drive it the same way, one frame() per frame, so the desktop game and the headless runner run the
// same steps in the same order:
//
//   1. queued callbacks (advertising)        6. update()
//   2. input                                 7. timed routines whose wait is over
//   3. frame time (capped, scaled)           8. animation, audio, interface
//   4. physics fixed steps and contacts      9. removal of destroyed objects, then a requested scene load
//   5. start()                              10. the front end draws or records (outside the world)
//
// While a system holds the game (a full-screen advertisement is up) a frame does not run at all: no frame
// number, no time, no step of the game; the systems only get their stand-still step (see WorldSystem).
class World {
 public:
  // A scene load carried out: the frame at whose end it happened (-1 for the first scene, loaded before
  // frame 0) and the scene's name.
  struct SceneLoad {
    std::int64_t frame;
    std::string scene;
  };

  World(Log& log, const TypeRegistry& types, std::string dataDir, std::uint64_t seed = 0);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Reads the scene list and the templates. Throws LoadError.
  void loadData();
  // Loads the first scene (or `name`) before frame 0. Throws LoadError for a scene that does not load.
  void startScene(std::optional<std::string> name = {});
  // Runs frame steps 1 to 9 after `realSeconds` of unscaled time; false, with nothing of the game run, when
  // the game stands still behind an advertisement.
  bool frame(double realSeconds);

  // Asks for a scene to replace the running one at the end of this frame. A name that is not in the scene
  // list writes an error and changes nothing; of several requests in one frame the last is carried out.
  void loadScene(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  const SceneList& sceneList() const { return sceneList_; }
  const std::string& dataDir() const { return dataDir_; }
  // Every scene load carried out since the world was made, in order.
  const std::vector<SceneLoad>& sceneLoads() const { return sceneLoads_; }

  // Builds a scene of the scene list into the running scene now, beside what is there (an overlay such as
  // the options screen over a paused game); its objects go with the running scene. Nothing is built, with
  // an error in the log, for a name outside the list or a scene that does not load.
  std::vector<GameObject*> addScene(std::string_view name);
  // Builds a scene from JSON objects into the running world now (tests and tools); no file needed.
  std::vector<GameObject*> buildObjects(const Json& objects, const std::string& file = "<inline>");

  ObjectRegistry& objects() { return objects_; }
  const ObjectRegistry& objects() const { return objects_; }
  Log& log() const { return *log_; }
  Clock& clock() { return objects_.clock(); }
  const TemplateLibrary& templates() const { return templates_; }
  const TypeRegistry& types() const { return *types_; }

  // Systems take part in the frame in the order they are added.
  void addSystem(WorldSystem& system) { systems_.push_back(&system); }
  void removeSystem(WorldSystem& system);
  // Removes every object, kept ones included, with their onDestroy (before the systems they use go).
  void shutdown() { objects_.clearAll(); }
  // Where field values of another asset kind ("clip", "sound") are found.
  void addAssetKind(std::string kind, AssetLookup lookup) { assetKinds_[std::move(kind)] = std::move(lookup); }
  // Layer names for data files; index = layer number. "Default" is layer 0 unless set otherwise.
  void setLayerNames(std::vector<std::string> names) { layerNames_ = std::move(names); }
  int layerIndex(std::string_view name) const;

  // The world that owns a component's object.
  static World& of(const Component& component);

 private:
  bool held() const;
  // The stand-still steps before a frame; true when the frame goes on.
  bool goesOn(double realSeconds);
  const void* findAsset(std::string_view kind, const std::string& name) const;
  Json readScene(const std::string& name) const;
  // Builds and wakes a scene's objects; throws LoadError with nothing left behind.
  void replaceScene(const std::string& name, const Json& objects);

  Log* log_;
  const TypeRegistry* types_;
  std::string dataDir_;
  ObjectRegistry objects_;
  TemplateLibrary templates_;
  SceneList sceneList_;
  std::string sceneName_;
  std::optional<std::string> pendingLoad_;
  std::vector<SceneLoad> sceneLoads_;
  std::vector<WorldSystem*> systems_;
  std::map<std::string, AssetLookup, std::less<>> assetKinds_;
  std::vector<std::string> layerNames_{"Default"};
};

}  // namespace platform
