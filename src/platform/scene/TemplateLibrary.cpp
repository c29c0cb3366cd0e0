/*
 * Loads a folder of template files as object trees in the library's own registry and finds them by
 * file name. All files share one SceneLoader, and its references are resolved after the last file
 * is in, so two templates may refer to each other.
 */
#include "platform/scene/TemplateLibrary.hpp"

#include <filesystem>
#include <list>

#include "platform/core/JsonFile.hpp"

namespace platform {

void TemplateLibrary::load(const std::string& folder, const TypeRegistry& types, const AssetLookup& otherAssets,
                           const std::function<int(std::string_view)>& layerIndex) {
  namespace fs = std::filesystem;
  const std::vector<fs::path> files = JsonFile::allIn(folder);

  std::map<std::string, GameObject*, std::less<>> loaded;
  // Captures the map by reference: it is still empty here but complete when resolve() asks.
  // Template references see only the files of this load.
  AssetLookup assets = [&](std::string_view kind, const std::string& name) -> const void* {
    if (kind == "template") {
      auto found = loaded.find(name);
      return found == loaded.end() ? nullptr : found->second;
    }
    return otherAssets ? otherAssets(kind, name) : nullptr;
  };
  // The loader reads each document in place until resolve(); a list keeps every one where it was put.
  std::list<Json> documents;
  SceneLoader loader(types, assets, layerIndex);
  try {
    for (const fs::path& file : files) {
      const Json& document = documents.emplace_back(JsonFile::read(file.string()));
      GameObject& root = loader.addObject(file.string(), document, registry_);
      // A clone is named after its template.
      root.setName(file.stem().string());
      // The key is the file name without its extension: "Enemy.json" is found as "Enemy", whatever
      // name it contains.
      loaded.emplace(file.stem().string(), &root);
    }
    loader.resolve();
  } catch (...) {
    // Undoes the whole folder, so one faulty file leaves the library as it was.
    loader.discard();
    throw;
  }
  // Published only after everything resolved. Merging keeps an entry that already exists under the
  // same name.
  templates_.merge(loaded);
}

// Gives null for an unknown name; the tree itself stays with the library.
const GameObject* TemplateLibrary::find(std::string_view name) const {
  auto found = templates_.find(name);
  return found == templates_.end() ? nullptr : found->second;
}

}  // namespace platform
