/*
 * Runs the game's scenes: loads data, builds object trees and drives the ordered steps of a frame.
 * loadData() has to run before the scene calls, which check names against the list it reads. Scene
 * JSON goes through readScene() and then a SceneLoader, which asks findAsset() and layerIndex()
 * for what the data names. loadScene() only leaves a request in pendingLoad_; frame() carries it
 * out last, through the same replaceScene() that startScene() uses, while addScene() builds at
 * once.
 */
#include "platform/scene/World.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"

namespace platform {

World::World(Log& log, const TypeRegistry& types, std::string dataDir, std::uint64_t seed)
    : log_(&log), types_(&types), dataDir_(std::move(dataDir)), objects_(log, seed), templates_(log) {
  // of() reads this entry back, so it works only for components whose objects live in a registry a
  // World has registered itself with.
  objects_.provide<World>(this);
}

World::~World() {
  // Everything still in the scene gets its onDestroy, as at the end of a scene.
  objects_.clearAll();
}

void World::removeSystem(WorldSystem& system) {
  // Erases each entry equal to this address; a system that was never added changes nothing.
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

World& World::of(const Component& component) { return *component.gameObject().registry().service<World>(); }

int World::layerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < layerNames_.size(); ++i) {
    if (layerNames_[i] == name) return static_cast<int>(i);
  }
  // An unknown name gives -1; where a name is listed twice, the lower index wins.
  return -1;
}

const void* World::findAsset(std::string_view kind, const std::string& name) const {
  // Answered before assetKinds_ is consulted, so a lookup registered under "template" is not
  // reached from here.
  if (kind == "template") return templates_.find(name);
  auto found = assetKinds_.find(kind);
  return found == assetKinds_.end() ? nullptr : found->second(kind, name);
}

void World::loadData() {
  sceneList_ = SceneList::load(dataDir_ + "/scenes.json");
  // The lookup passed here leaves out templates, as the library handles references among its own.
  // Asset kinds and layer names need to be set before this call, because both lookups read them as
  // they stand.
  templates_.load(
      dataDir_ + "/templates", *types_,
      [this](std::string_view kind, const std::string& name) -> const void* {
        auto found = assetKinds_.find(kind);
        return found == assetKinds_.end() ? nullptr : found->second(kind, name);
      },
      [this](std::string_view name) { return layerIndex(name); });
}

Json World::readScene(const std::string& name) const {
  const std::string path = dataDir_ + "/scenes/" + name + ".json";
  Json document = JsonFile::read(path);
  if (!document.is_object()) throw LoadError(path, "", "expected an object with \"objects\"");
  // Runs before the check for a missing entry, so a misspelt {"objcts": []} is reported at
  // "/objcts" rather than as a lack of "objects".
  for (const auto& [key, value] : document.items()) {
    if (key != "objects") throw LoadError(path, "/" + key, "unknown entry (objects)");
  }
  if (!document.contains("objects")) throw LoadError(path, "/objects", "a scene needs \"objects\"");
  return std::move(document["objects"]);
}

std::vector<GameObject*> World::buildObjects(const Json& objects, const std::string& file) {
  SceneLoader loader(
      *types_, [this](std::string_view kind, const std::string& name) { return findAsset(kind, name); },
      [this](std::string_view name) { return layerIndex(name); });
  std::vector<GameObject*> roots;
  // Waking waits until resolve() has succeeded, so no object that discard() takes back has been
  // woken.
  try {
    roots = loader.addObjects(file, objects, objects_);
    loader.resolve();
  } catch (...) {
    loader.discard();
    throw;
  }
  for (GameObject* root : roots) objects_.wake(*root);
  return roots;
}

void World::replaceScene(const std::string& name, const Json& objects) {
  const std::string file = dataDir_ + "/scenes/" + name + ".json";
  auto assets = [this](std::string_view kind, const std::string& asset) { return findAsset(kind, asset); };
  auto layers = [this](std::string_view layer) { return layerIndex(layer); };
  {
    // A trial build in a scratch registry: a scene that does not load leaves the running one untouched.
    Log quiet;
    ObjectRegistry scratch(quiet);
    SceneLoader trial(*types_, assets, layers);
    trial.addObjects(file, objects, scratch);
    trial.resolve();
  }
  objects_.clearScene();
  // A second loader, since the trial's work belongs to the scratch registry. Clearing comes only
  // after the trial, so a LoadError from it reaches the caller with the old scene still in place.
  SceneLoader loader(*types_, assets, layers);
  std::vector<GameObject*> roots = loader.addObjects(file, objects, objects_);
  loader.resolve();
  // Name and record are set before waking, so an awake() that asks for sceneName() gets the new
  // scene.
  sceneName_ = name;
  sceneLoads_.push_back({objects_.clock().frame(), name});
  // Every object of the scene exists before the first awake(), so awake() may look any of them up.
  for (GameObject* root : roots) objects_.wake(*root);
  for (WorldSystem* system : systems_) system->sceneLoaded();
}

void World::startScene(std::optional<std::string> name) {
  // value_or() evaluates first() even when a name is given.
  std::string scene = name.value_or(sceneList_.first());
  if (!sceneList_.contains(scene)) {
    throw LoadError(dataDir_ + "/scenes.json", "/scenes", "scene \"" + scene + "\" is not in the scene list");
  }
  replaceScene(scene, readScene(scene));
}

void World::loadScene(std::string_view name) {
  if (!sceneList_.contains(name)) {
    log_->error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the scene list (" +
                dataDir_ + "/scenes.json)");
    return;
  }
  // Only the list has been checked by now; the scene's file is read at the end of the frame, and a
  // LoadError is logged there.
  pendingLoad_ = std::string(name);
}

std::vector<GameObject*> World::addScene(std::string_view name) {
  const std::string scene(name);
  if (!sceneList_.contains(scene)) {
    log_->error("Scene '" + scene + "' couldn't be added because it is not in the scene list (" + dataDir_ +
                "/scenes.json)");
    return {};
  }
  try {
    return buildObjects(readScene(scene), dataDir_ + "/scenes/" + scene + ".json");
  } catch (const LoadError& error) {
    log_->error("Scene '" + scene + "' could not be added: " + error.what());
    return {};
  }
}

bool World::held() const {
  return std::any_of(systems_.begin(), systems_.end(), [](const WorldSystem* system) { return system->holdsGame(); });
}

bool World::goesOn(double realSeconds) {
  for (WorldSystem* system : systems_) {
    // Asked again before each system: if the first of two lets the game go in its standStill(),
    // the second gets no stand-still step and the frame runs. Without systems nothing holds, and
    // the result is true.
    if (!held()) return true;
    system->standStill(realSeconds);
  }
  return !held();
}

bool World::frame(double realSeconds) {
  Clock& clock = objects_.clock();
  // What the stand-still steps record (an advertisement's end) carries the number of the frame it lets run.
  clock.nextFrame();
  log_->setFrame(clock.frame());
  if (!goesOn(realSeconds)) {
    // Gives the number back: after frame 41 a held attempt takes 42 and returns it, so the next
    // attempt is 42 again.
    clock.takeBackFrame();
    return false;
  }
  // One loop per step, so all systems finish a step before any begins the next.
  for (WorldSystem* system : systems_) system->deliverCallbacks();
  for (WorldSystem* system : systems_) system->sampleInput();
  clock.advance(realSeconds);
  for (WorldSystem* system : systems_) system->fixedSteps();
  objects_.runStart();
  objects_.runUpdate();
  objects_.routines().resumeDue();
  for (WorldSystem* system : systems_) system->afterRoutines();
  objects_.endFrame();
  if (pendingLoad_) {
    std::string name = std::move(*pendingLoad_);
    // Emptied before the load, because an awake() or sceneLoaded() may call loadScene(); that new
    // request then survives to the end of the next frame.
    pendingLoad_.reset();
    try {
      replaceScene(name, readScene(name));
    } catch (const LoadError& error) {
      log_->error(std::string("Scene '") + name + "' could not be loaded: " + error.what());
    }
  }
  return true;
}

}  // namespace platform
