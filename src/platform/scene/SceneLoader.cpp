/*
 * Turns JSON into game objects in two passes. build() walks the object tree depth first, creating
 * objects and empty components, filling the id and name tables of its file and queueing the
 * components; resolve() then works through that queue and reads the field values, looking
 * references up in the finished tables. The queue points into the caller's documents and into the
 * file tables, so both must stay put between the passes. After an exception, discard() removes
 * what was created so far.
 */
#include "platform/scene/SceneLoader.hpp"

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

// The lookup tables of one added file. An id must be unique, while a name may collect several
// objects; that is an error only once a reference uses the name.
struct SceneLoader::FileState {
  std::string name;
  std::unordered_map<std::string, GameObject*> ids;
  std::unordered_map<std::string, std::vector<GameObject*>> names;
};

namespace {

// Answers the references met while field values are read: objects from the tables of one file,
// assets through the lookup given to the loader. It holds references only, so the tables and the
// lookup must outlive it.
class FileContext final : public LoadContext {
 public:
  FileContext(const std::string& file, const std::unordered_map<std::string, GameObject*>& ids,
              const std::unordered_map<std::string, std::vector<GameObject*>>& names, const AssetLookup& assets)
      : LoadContext(file), ids_(ids), names_(names), assets_(assets) {}

  GameObject& object(const std::string& id) override {
    // An id wins over a name: "door" finds the object with that id even if two others are named
    // "door".
    if (auto found = ids_.find(id); found != ids_.end()) return *found->second;
    auto named = names_.find(id);
    if (named == names_.end() || named->second.empty())
      fail("dangling reference: no object \"" + id + "\" in this file");
    if (named->second.size() > 1) fail("ambiguous reference: several objects are named \"" + id + "\"; give one an id");
    return *named->second.front();
  }

  const void* asset(std::string_view kind, const std::string& name) override {
    // An empty lookup finds nothing, so any asset reference then fails with the same message as an
    // unknown name.
    const void* found = assets_ ? assets_(kind, name) : nullptr;
    if (found == nullptr) fail("no " + std::string(kind) + " named \"" + name + "\"");
    return found;
  }

 private:
  const std::unordered_map<std::string, GameObject*>& ids_;
  const std::unordered_map<std::string, std::vector<GameObject*>>& names_;
  const AssetLookup& assets_;
};

// Splits "/objects/3/components" into path segments for a context.
void pushPath(LoadContext& context, const std::string& path) {
  // Starts behind the leading slash. "/objects/3" gives "objects" and "3"; an empty path, as used
  // for a template's root, gives no segments.
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) context.push(path.substr(start, end - start));
    start = end + 1;
  }
}

// For the checks of the first pass, which carry the path as a string instead of keeping a context.
// Callers rely on it not returning.
[[noreturn]] void fail(const std::string& file, const std::string& path, const std::string& reason) {
  throw LoadError(file, path, reason);
}

void readTransform(const std::string& file, const std::string& path, const Json& value, Transform& transform) {
  if (!value.is_object()) fail(file, path, "expected an object with position, rotation and scale");
  // Placement values go through the same codec as fields, for the same messages.
  FileContext context(file, {}, {}, {});
  pushPath(context, path);
  for (const auto& [key, item] : value.items()) {
    PathSegment segment(context, key);
    Vec3 vector;
    if (key == "position") {
      FieldCodec<Vec3>::read(item, vector, context);
      transform.setLocalPosition(vector);
    } else if (key == "rotation") {
      FieldCodec<Vec3>::read(item, vector, context);
      transform.setLocalEulerAngles(vector);
    } else if (key == "scale") {
      FieldCodec<Vec3>::read(item, vector, context);
      transform.setLocalScale(vector);
    } else {
      // A misspelt entry is an error rather than a placement silently left at its default.
      context.fail("unknown transform entry \"" + key + "\" (position, rotation, scale)");
    }
  }
}

}  // namespace

// The type registry is kept by pointer and must outlive the loader.
SceneLoader::SceneLoader(const TypeRegistry& types, AssetLookup assets, std::function<int(std::string_view)> layerIndex)
    : types_(&types), assets_(std::move(assets)), layerIndex_(std::move(layerIndex)) {}

// Defined here because the unique_ptrs to FileState need the complete type to delete it.
SceneLoader::~SceneLoader() = default;

// A call opens its own id and name tables, so objects added by separate calls cannot refer to each
// other, even under the same file name.
std::vector<GameObject*> SceneLoader::addObjects(const std::string& file, const Json& objects, ObjectRegistry& into) {
  auto state = std::make_unique<FileState>();
  state->name = file;
  FileState& current = *state;
  // The state lives on the heap, so references and pointers to it stay valid when files_ grows.
  files_.push_back(std::move(state));
  if (!objects.is_array()) fail(file, "/objects", "expected an array of objects");
  std::vector<GameObject*> roots;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    roots.push_back(&build(current, objects[i], "/objects/" + std::to_string(i), into, nullptr));
  }
  return roots;
}

GameObject& SceneLoader::addObject(const std::string& file, const Json& object, ObjectRegistry& into) {
  auto state = std::make_unique<FileState>();
  state->name = file;
  FileState& current = *state;
  files_.push_back(std::move(state));
  // The root is the document itself, hence the empty path: an error in its name is reported at
  // "/name".
  return build(current, object, "", into, nullptr);
}

// Creates one object with its components and, recursively, its children. Parents are created
// before their children, and field values are left for resolve().
GameObject& SceneLoader::build(FileState& file, const Json& value, const std::string& path, ObjectRegistry& into,
                               Transform* parent) {
  if (!value.is_object()) fail(file.name, path, "expected an object");
  std::string name = "GameObject";
  if (value.contains("name")) {
    if (!value["name"].is_string()) fail(file.name, path + "/name", "expected a string");
    name = value["name"].get<std::string>();
  }
  GameObject& object = into.createObject(name, parent);
  // Recorded before anything else is read, so that discard() also finds an object whose own
  // entries turn out to be faulty.
  created_.push_back(&object);

  for (const auto& [key, item] : value.items()) {
    const std::string at = path + "/" + key;
    // The name was read above because creating the object needs it; components and children wait
    // until the object's own entries are set.
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "id") {
      if (!item.is_string()) fail(file.name, at, "expected a string");
      auto id = item.get<std::string>();
      // emplace leaves the table unchanged when the id is taken, and its flag reveals the
      // duplicate.
      if (!file.ids.emplace(id, &object).second) fail(file.name, at, "duplicate id \"" + id + "\"");
    } else if (key == "tag") {
      if (!item.is_string()) fail(file.name, at, "expected a string");
      object.setTag(item.get<std::string>());
    } else if (key == "layer") {
      // Numbers 0 to 31 are taken as they are; 32 or 1.5 fails. A quoted "5" is looked up as a
      // layer name.
      if (item.is_number_integer() && item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() < 32) {
        object.setLayer(item.get<int>());
      } else if (item.is_string()) {
        // Without a lookup only "Default" is known, as layer 0.
        int layer =
            layerIndex_ ? layerIndex_(item.get<std::string>()) : (item.get<std::string>() == "Default" ? 0 : -1);
        if (layer < 0) fail(file.name, at, "unknown layer \"" + item.get<std::string>() + "\"");
        object.setLayer(layer);
      } else {
        fail(file.name, at, "expected a layer name or a number from 0 to 31");
      }
    } else if (key == "active") {
      if (!item.is_boolean()) fail(file.name, at, "expected true or false");
      object.setActive(item.get<bool>());
    } else if (key == "transform") {
      readTransform(file.name, at, item, object.transform());
    } else {
      fail(file.name, at, "unknown object entry \"" + key + "\"");
    }
  }
  // Objects with an id are listed here too, so they can also be found by name. The table keeps the
  // name from the file, so renaming the object later does not change how references find it.
  file.names[name].push_back(&object);

  if (value.contains("components")) {
    const Json& components = value["components"];
    if (!components.is_array()) fail(file.name, path + "/components", "expected an array of components");
    for (std::size_t i = 0; i < components.size(); ++i) {
      const std::string at = path + "/components/" + std::to_string(i);
      const Json& component = components[i];
      if (!component.is_object()) fail(file.name, at, "expected an object");
      if (!component.contains("type") || !component["type"].is_string()) {
        fail(file.name, at, "a component needs \"type\"");
      }
      const std::string typeName = component["type"].get<std::string>();
      const TypeInfo* type = types_->find(typeName);
      if (type == nullptr) fail(file.name, at + "/type", "unknown component type \"" + typeName + "\"");
      // The component starts out empty; its type must be known now, but its other entries are not
      // checked until resolve().
      Component& made = object.addComponent(type->create(), *type);
      // Stores addresses, not copies, including that of the JSON value inside the caller's
      // document.
      pending_.push_back({&file, at, &made, &component});
    }
  }
  if (value.contains("children")) {
    const Json& children = value["children"];
    if (!children.is_array()) fail(file.name, path + "/children", "expected an array of objects");
    for (std::size_t i = 0; i < children.size(); ++i) {
      build(file, children[i], path + "/children/" + std::to_string(i), into, &object.transform());
    }
  }
  return object;
}

// Fills in the queued components. It must run after all files have been added, because a reference
// may name an object or asset that comes later.
void SceneLoader::resolve() {
  for (const PendingComponent& pending : pending_) {
    // A fresh context for each component keeps error paths exact and limits object references to
    // the component's own file.
    FileContext context(pending.file->name, pending.file->ids, pending.file->names, assets_);
    pushPath(context, pending.path);
    const TypeInfo& type = pending.component->type();
    for (const auto& [key, item] : pending.value->items()) {
      if (key == "type") continue;
      PathSegment segment(context, key);
      // Belongs to the component itself rather than to the type's fields, so it is handled before
      // the field lookup.
      if (key == "enabled") {
        if (!item.is_boolean()) context.fail("expected true or false");
        pending.component->enabled = item.get<bool>();
        continue;
      }
      const FieldInfo* field = type.field(key);
      if (field == nullptr) context.fail("unknown field \"" + key + "\" of " + type.name);
      // A field can be registered and still be closed to data files; this tells that case apart
      // from a misspelt name.
      if (!field->designer) context.fail("\"" + key + "\" of " + type.name + " is set by the game, not by data");
      field->read(*pending.component, item, context);
    }
  }
  // Reached only when all values were read; from here on the loader no longer needs the documents.
  // After a failure the queue stays until discard().
  pending_.clear();
}

void SceneLoader::discard() {
  // Without an object there is no registry to ask, and nothing can be pending either.
  if (created_.empty()) return;
  // The registry is reached through the first object, so everything added to one loader must have
  // gone into the same registry.
  created_.front()->registry().discard(created_);
  created_.clear();
  // The queued entries point at components of the discarded objects.
  pending_.clear();
}

}  // namespace platform
