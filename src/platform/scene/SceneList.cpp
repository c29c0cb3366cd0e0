/*
 * Reads the scene list from JSON and checks it strictly, so that code using a loaded list can rely
 * on it: it is never empty, holds no name twice, and its first scene is one of its names. Errors
 * carry the JSON path of the offending entry.
 */
#include "platform/scene/SceneList.hpp"

#include <algorithm>

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"

namespace platform {

SceneList SceneList::load(const std::string& path) {
  Json document = JsonFile::read(path);
  if (!document.is_object()) throw LoadError(path, "", "expected an object with \"scenes\"");
  // Unknown keys are refused so that a misspelt "first" fails instead of quietly falling back to
  // the default.
  for (const auto& [key, value] : document.items()) {
    if (key != "first" && key != "scenes") throw LoadError(path, "/" + key, "unknown entry (first, scenes)");
  }
  if (!document.contains("scenes") || !document["scenes"].is_array() || document["scenes"].empty()) {
    throw LoadError(path, "/scenes", "expected a non-empty array of scene names");
  }
  SceneList list;
  const Json& scenes = document["scenes"];
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string at = "/scenes/" + std::to_string(i);
    if (!scenes[i].is_string() || scenes[i].get<std::string>().empty()) throw LoadError(path, at, "expected a scene name");
    std::string name = scenes[i].get<std::string>();
    // Scene names become file names; keep them plain so a name can never point outside data/scenes/.
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
      throw LoadError(path, at, "a scene name may not contain a path");
    }
    // Compares with the names accepted so far, so the error points at the second occurrence.
    if (list.contains(name)) throw LoadError(path, at, "scene \"" + name + "\" is listed twice");
    list.names_.push_back(std::move(name));
  }
  // The default, replaced below when given: scenes A and B with "first" set to B start at B, and
  // without it at A.
  list.first_ = list.names_.front();
  if (document.contains("first")) {
    if (!document["first"].is_string()) throw LoadError(path, "/first", "expected a scene name");
    list.first_ = document["first"].get<std::string>();
    if (!list.contains(list.first_)) throw LoadError(path, "/first", "scene \"" + list.first_ + "\" is not in the list");
  }
  return list;
}

bool SceneList::contains(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

}  // namespace platform
