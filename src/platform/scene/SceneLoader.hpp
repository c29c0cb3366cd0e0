#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/LoadContext.hpp"

namespace platform {

class ObjectRegistry;
class TypeRegistry;

// Builds object trees from scene and template files in two passes: first every object and component of
// every file added (so references may point forward, and templates may name each other), then, in
// resolve(), every field value. A file's objects are addressed by their "id", or by their name where no
// id is given and the name is unique in the file.
//
// An object in a file:
//   {"id": "player", "name": "Player", "tag": "Player", "layer": "Default", "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "ZibPlayer", "shotSpeed": 20, "muzzle": {"ref": "muzzle"}}],
//    "children": [ … ]}
// Every problem throws a LoadError naming the file, the JSON path and what is wrong. The objects stay in
// their creation stage (no hooks ran), so a failed load is undone with discard().
//
// The loader reads the documents it is given in place, without a copy (a copy recurses once per JSON
// level): each one must stay alive and unchanged until resolve() has run. Building recurses once per level
// of children, which JsonFile's depth cap bounds for anything read from a file.
class SceneLoader {
 public:
  SceneLoader(const TypeRegistry& types, AssetLookup assets, std::function<int(std::string_view)> layerIndex = {});
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;
  ~SceneLoader();

  // Pass one for a list of objects (a scene's "objects" array, or a template's single root).
  std::vector<GameObject*> addObjects(const std::string& file, const Json& objects, ObjectRegistry& into);
  GameObject& addObject(const std::string& file, const Json& object, ObjectRegistry& into);
  // Pass two for everything added.
  void resolve();
  // Removes every object added, without hooks; for a load that failed.
  void discard();
  const std::vector<GameObject*>& created() const { return created_; }

 private:
  struct FileState;
  struct PendingComponent {
    FileState* file;
    std::string path;
    Component* component;
    const Json* value;
  };

  GameObject& build(FileState& file, const Json& value, const std::string& path, ObjectRegistry& into,
                    Transform* parent);

  const TypeRegistry* types_;
  AssetLookup assets_;
  std::function<int(std::string_view)> layerIndex_;
  std::vector<std::unique_ptr<FileState>> files_;
  std::vector<PendingComponent> pending_;
  std::vector<GameObject*> created_;
};

}  // namespace platform
