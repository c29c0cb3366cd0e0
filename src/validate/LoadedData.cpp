/*
 * Loads a data folder in dependency order, then ties the built objects back to the JSON entries
 * they came from. load() runs the loaders through attempt(), which turns a failure into an entry
 * of problems_ so that the next loader can still run. loadTemplates() and loadScene() append a
 * File and its document side by side, and place() walks objects and JSON together once those
 * vectors are complete. fileOf(), pathOf() and at() read the map that place() fills, so they give
 * real places only after load().
 */
#include "validate/LoadedData.hpp"

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/core/GameObject.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/services/SimulatedAdConfig.hpp"
#include "screens/AppSettings.hpp"

// log_ is declared before templateLibrary_, so it is already built when it is passed here; keep
// that order.
LoadedData::LoadedData(const platform::TypeRegistry& types) : types_(&types), templateLibrary_(log_) {}

LoadedData::~LoadedData() = default;

// Both catch branches fall through to the final return, so false always means that one problem was
// added. A LoadError keeps its own file and path, while another exception gets the given file and
// an empty path.
template <class Load>
bool LoadedData::attempt(const std::string& file, Load&& load) {
  try {
    load();
    return true;
  } catch (const platform::LoadError& error) {
    problems_.push_back(error);
  } catch (const std::exception& error) {
    // A loader that fails in a way it does not report itself still names the file it was reading.
    problems_.push_back({file, "", std::string("could not be read: ") + error.what()});
  }
  return false;
}

bool LoadedData::load(const std::string& dataDir) {
  dataDir_ = dataDir;
  std::error_code error;
  // With the error_code overload a folder that cannot be queried counts as missing instead of
  // throwing.
  if (!std::filesystem::is_directory(dataDir, error)) {
    problems_.push_back({dataDir, "", "no such data folder"});
    return false;
  }
  // Only the results that later steps depend on are kept in a variable. A broken input map,
  // advertising or settings file does not hold back the templates, but its entry in problems_
  // still makes load() return false.
  const bool layers = attempt(physicsFile(), [&] { physics_ = platform::PhysicsSettings::load(physicsFile()); });
  attempt(inputFile(), [&] { inputMap_ = platform::InputMap::load(inputFile()); });
  attempt(dataDir + "/ads.json", [&] { platform::SimulatedAdConfig::load(dataDir + "/ads.json"); });
  // The file's own values: an environment variable may replace them in a build, but the data must stand alone.
  const std::string appFile = dataDir + "/" + AppSettings::kFileName;
  attempt(appFile, [&] { AppSettings::read(appFile, [](const char*) -> const char* { return nullptr; }); });
  const bool clips = attempt(dataDir + "/clips", [&] { clips_.load(dataDir + "/clips"); });
  const bool sounds = attempt(dataDir + "/sounds", [&] { sounds_.load(dataDir + "/sounds"); });
  const bool list = attempt(sceneListFile(), [&] { sceneList_ = platform::SceneList::load(sceneListFile()); });

  if (layers && clips && sounds) {
    // Comparing with this count singles out template failures. If input.json alone is broken, the
    // count is 1 before and after the templates, so the scenes are still loaded.
    const std::size_t before = problems_.size();
    loadTemplates();
    if (problems_.size() == before && list) {
      for (const std::string& name : sceneList_.names()) loadScene(name);
    }
  }

  // Every file is in place now; the vectors no longer move, so their addresses can be kept.
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    // Index i fits both vectors because loadScene() appends to them together, and only after a
    // scene has loaded.
    const platform::Json& objects = sceneDocuments_[i].second;
    for (std::size_t j = 0; j < scenes_[i].roots.size() && j < objects.size(); ++j) {
      place(scenes_[i], *scenes_[i].roots[j], objects[j], "/objects/" + std::to_string(j));
    }
  }
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    // A template's document is its root object, so the path starts empty, where a scene's objects
    // start at "/objects/0".
    if (!templates_[i].roots.empty())
      place(templates_[i], *templates_[i].roots.front(), templateDocuments_[i].second, "");
  }
  return problems_.empty();
}

void LoadedData::loadTemplates() {
  namespace fs = std::filesystem;
  const std::string folder = dataDir_ + "/templates";
  attempt(folder, [&] {
    templateLibrary_.load(
        folder, *types_, [this](std::string_view kind, const std::string& name) { return findAsset(kind, name); },
        [this](std::string_view name) { return physics_.layerIndex(name); });
  });
  // The library names its files as it found them in the folder; the same walk names them here alike.
  for (const fs::path& path : platform::JsonFile::allIn(folder)) {
    const platform::GameObject* root = templateLibrary_.find(path.stem().string());
    if (root == nullptr) continue;
    platform::Json document;
    // The file is read again because its JSON is needed later to place the template's objects.
    if (!attempt(path.string(), [&] { document = platform::JsonFile::read(path.string()); })) continue;
    File file;
    file.path = path.string();
    file.templateName = path.stem().string();
    file.roots.push_back(root);
    templates_.push_back(std::move(file));
    templateDocuments_.emplace_back(path.string(), std::move(document));
  }
}

void LoadedData::loadScene(const std::string& name) {
  const std::string path = dataDir_ + "/scenes/" + name + ".json";
  // The registry becomes a member only on success; after a failed load it is released when this
  // function returns.
  auto registry = std::make_unique<platform::ObjectRegistry>(log_);
  platform::Json objects;
  std::vector<platform::GameObject*> roots;
  const bool loaded = attempt(path, [&] {
    // The same checks as the world's scene load: an object holding "objects" and nothing else.
    platform::Json document = platform::JsonFile::read(path);
    if (!document.is_object()) throw platform::LoadError(path, "", "expected an object with \"objects\"");
    for (const auto& [key, value] : document.items()) {
      if (key != "objects") throw platform::LoadError(path, "/" + key, "unknown entry (objects)");
    }
    if (!document.contains("objects")) throw platform::LoadError(path, "/objects", "a scene needs \"objects\"");
    // The array is moved to a variable outside the lambda because it must outlive the load: it is
    // stored below for place().
    objects = std::move(document["objects"]);
    platform::SceneLoader loader(
        *types_, [this](std::string_view kind, const std::string& asset) { return findAsset(kind, asset); },
        [this](std::string_view layer) { return physics_.layerIndex(layer); });
    // The loader is told to discard its work before the exception goes on. The bare throw keeps
    // the exception's type, so attempt() still receives a LoadError with its path.
    try {
      roots = loader.addObjects(path, objects, *registry);
      loader.resolve();
    } catch (...) {
      loader.discard();
      throw;
    }
  });
  // Returning before any append keeps the scene vectors the same length, which the pairing by
  // index in load() relies on.
  if (!loaded) return;
  File file;
  file.path = path;
  file.scene = name;
  file.roots.assign(roots.begin(), roots.end());
  scenes_.push_back(std::move(file));
  sceneDocuments_.emplace_back(path, std::move(objects));
  sceneRegistries_.push_back(std::move(registry));
}

// Records the object before descending, which gives objects_ its parent-first order. Children are
// paired with JSON entries by position, so the second child of "/objects/2" gets
// "/objects/2/children/1". The loop stops at the shorter of the two lists.
void LoadedData::place(const File& file, const platform::GameObject& object, const platform::Json& value,
                       const std::string& path) {
  places_[&object] = Place{&file, path};
  objects_.push_back(&object);
  if (!value.is_object() || !value.contains("children") || !value["children"].is_array()) return;
  const platform::Json& children = value["children"];
  const auto& built = object.transform().children();
  for (std::size_t i = 0; i < built.size() && i < children.size(); ++i) {
    place(file, built[i]->gameObject(), children[i], path + "/children/" + std::to_string(i));
  }
}

// The result is untyped, so the kind alone tells the caller what it points to. An unknown kind
// gives null.
const void* LoadedData::findAsset(std::string_view kind, const std::string& name) const {
  if (kind == "template") return templateLibrary_.find(name);
  if (kind == platform::AnimationClip::kAssetKind) return clips_.find(name);
  if (kind == platform::SoundClip::kAssetKind) return sounds_.find(name);
  return nullptr;
}

const LoadedData::File* LoadedData::fileOf(const platform::GameObject& object) const {
  auto found = places_.find(&object);
  return found == places_.end() ? nullptr : found->second.file;
}

const LoadedData::File* LoadedData::templateFile(const platform::TemplateRef& reference) const {
  return reference ? fileOf(*reference.root) : nullptr;
}

// A scene that failed to load was never added, so it gives null just like an unknown name.
const LoadedData::File* LoadedData::sceneFile(std::string_view scene) const {
  for (const File& file : scenes_) {
    if (file.scene == scene) return &file;
  }
  return nullptr;
}

std::string LoadedData::pathOf(const platform::GameObject& object) const {
  auto found = places_.find(&object);
  // An empty string can mean a template's root or an object that was not placed; fileOf() tells
  // the two apart.
  return found == places_.end() ? std::string() : found->second.path;
}

platform::LoadError LoadedData::at(const platform::GameObject& object, std::string_view below,
                                   std::string problem) const {
  const File* file = fileOf(object);
  // An object that was not placed is reported against the data folder. Otherwise the parts are
  // simply joined, so below must bring its own leading slash: "/objects/2" and "/tag" give
  // "/objects/2/tag".
  return {file != nullptr ? file->path : dataDir_, pathOf(object) + std::string(below), std::move(problem)};
}

platform::LoadError LoadedData::at(const platform::Component& component, std::string_view field,
                                   std::string problem) const {
  const platform::GameObject& object = component.gameObject();
  const auto& components = object.components();
  // The component's position in its object's list becomes the index in the path. For the third
  // component and the field "levels/1/enemyCount" the part below the object is
  // "/components/2/levels/1/enemyCount".
  std::size_t index = 0;
  while (index < components.size() && components[index].get() != &component) ++index;
  std::string below = "/components/" + std::to_string(index);
  if (!field.empty()) below += "/" + std::string(field);
  return at(object, below, std::move(problem));
}
