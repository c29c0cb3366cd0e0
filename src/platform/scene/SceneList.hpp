#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The scenes that can be loaded (data/scenes.json) and the first one:
//   {"first": "MenuScreen", "scenes": ["MenuScreen", "GameScreen", "RateUsScreen"]}
// "first" defaults to the first entry. Each scene's objects are in data/scenes/<name>.json.
class SceneList {
 public:
  // Throws LoadError for a missing or malformed file.
  static SceneList load(const std::string& path);

  bool contains(std::string_view name) const;
  const std::string& first() const { return first_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::string first_;
  std::vector<std::string> names_;
};

}  // namespace platform
