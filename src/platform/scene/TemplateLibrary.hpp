#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/SceneLoader.hpp"

namespace platform {

class Log;
class TypeRegistry;

// The templates of data/templates/: one object tree per file, named after the file ("Enemy.json" is the
// template "Enemy"). The trees live in a registry of their own that never runs a frame, so a template
// gets no hooks and is never found by the scene's searches; cloning copies it into the scene.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(Log& log) : registry_(log) {}

  // Loads every *.json of the folder, in name order; templates may name each other. Throws LoadError,
  // and then holds nothing of the folder. A missing folder is an empty library.
  void load(const std::string& folder, const TypeRegistry& types, const AssetLookup& otherAssets,
            const std::function<int(std::string_view)>& layerIndex);
  const GameObject* find(std::string_view name) const;
  const std::map<std::string, GameObject*, std::less<>>& templates() const { return templates_; }

 private:
  ObjectRegistry registry_;
  std::map<std::string, GameObject*, std::less<>> templates_;
};

}  // namespace platform
