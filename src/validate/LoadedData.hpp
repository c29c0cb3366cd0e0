#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationLibrary.hpp"
#include "platform/audio/SoundLibrary.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/InputMap.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/scene/SceneList.hpp"
#include "platform/scene/TemplateLibrary.hpp"

namespace platform {
class Component;
class GameObject;
class TypeRegistry;
}  // namespace platform

// A data folder loaded the way the game loads it, for checking: the physics layers, the input map, the
// advertising set-up, the application settings, the clips, the sounds, the scene list, every template and
// every scene of the scene list, each through the engine's own loader, so a file that does not load gives
// the same file, JSON path and reason the game would stop with.
//
// Contract:
// - load() reads every file it can and keeps one problem per file that does not load (each loader stops
//   at a file's first problem). Files that need others are read only when those loaded: templates need the
//   layers, clips and sounds; scenes need the templates and the scene list, so a broken clip is reported
//   once, not again by every scene that names it.
// - Scenes are built in registries of their own and never woken: no behaviour runs, nothing is stored.
// - Every object built is placed: at() gives the file and JSON path of an object, a component or a field
//   of a component, so a designer rule can point at the exact entry it is about.
class LoadedData {
 public:
  // One scene or template file and the object trees built from it.
  struct File {
    std::string path;          // as the load errors name it, e.g. data/scenes/GameScreen.json
    std::string scene;         // the scene's name; empty for a template
    std::string templateName;  // the template's name; empty for a scene
    std::vector<const platform::GameObject*> roots;
    bool isTemplate() const { return !templateName.empty(); }
  };

  explicit LoadedData(const platform::TypeRegistry& types);
  LoadedData(const LoadedData&) = delete;
  LoadedData& operator=(const LoadedData&) = delete;
  ~LoadedData();

  // Loads the folder; true when every file loaded.
  bool load(const std::string& dataDir);
  const std::vector<platform::LoadError>& loadProblems() const { return problems_; }

  const std::string& dataDir() const { return dataDir_; }
  // Scenes in scene-list order, templates in name order.
  const std::vector<File>& scenes() const { return scenes_; }
  const std::vector<File>& templates() const { return templates_; }
  // The file an object of any scene or template was built from, or null.
  const File* fileOf(const platform::GameObject& object) const;
  // The file of a template, or null when the reference is empty.
  const File* templateFile(const platform::TemplateRef& reference) const;
  const File* sceneFile(std::string_view scene) const;
  // Every object of every scene, then of every template, each file in order, children after their parent.
  const std::vector<const platform::GameObject*>& objects() const { return objects_; }
  // Every component of type T on those objects, in the same order.
  template <class T>
  std::vector<const T*> all() const {
    std::vector<const T*> found;
    for (const platform::GameObject* object : objects_) {
      for (T* component : object->getComponents<T>()) found.push_back(component);
    }
    return found;
  }

  // A problem about an object (`below` is a path under it, e.g. "/tag"), a component, or a field of a
  // component (`field` is a path under the component, e.g. "levels/1/enemyCount"; empty for the component).
  platform::LoadError at(const platform::GameObject& object, std::string_view below, std::string problem) const;
  platform::LoadError at(const platform::Component& component, std::string_view field, std::string problem) const;
  // The JSON path of an object in its file ("" for a template's root).
  std::string pathOf(const platform::GameObject& object) const;

  const platform::TypeRegistry& types() const { return *types_; }
  const platform::InputMap& inputMap() const { return inputMap_; }
  const platform::PhysicsSettings& physics() const { return physics_; }
  const platform::SceneList& sceneList() const { return sceneList_; }
  std::string inputFile() const { return dataDir_ + "/input.json"; }
  std::string physicsFile() const { return dataDir_ + "/physics.json"; }
  std::string sceneListFile() const { return dataDir_ + "/scenes.json"; }
  std::size_t clipCount() const { return clips_.size(); }
  std::size_t soundCount() const { return sounds_.size(); }

 private:
  struct Place {
    const File* file;
    std::string path;
  };

  // Runs one loader; a LoadError (or any failure of the loader) becomes a problem of `file`.
  template <class Load>
  bool attempt(const std::string& file, Load&& load);
  void loadTemplates();
  void loadScene(const std::string& name);
  void place(const File& file, const platform::GameObject& object, const platform::Json& value,
             const std::string& path);
  const void* findAsset(std::string_view kind, const std::string& name) const;

  const platform::TypeRegistry* types_;
  std::string dataDir_;
  platform::Log log_;
  platform::PhysicsSettings physics_;
  platform::InputMap inputMap_;
  platform::AnimationLibrary clips_;
  platform::SoundLibrary sounds_;
  platform::SceneList sceneList_;
  platform::TemplateLibrary templateLibrary_;
  // The documents the objects were built from, kept to place every object (a file's first entry first).
  std::vector<std::pair<std::string, platform::Json>> templateDocuments_;
  std::vector<std::pair<std::string, platform::Json>> sceneDocuments_;
  // Declared after the libraries: the scenes' components point into them.
  std::vector<std::unique_ptr<platform::ObjectRegistry>> sceneRegistries_;
  std::vector<File> scenes_;
  std::vector<File> templates_;
  std::unordered_map<const platform::GameObject*, Place> places_;
  std::vector<const platform::GameObject*> objects_;
  std::vector<platform::LoadError> problems_;
};
