#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "validate/LoadedData.hpp"

namespace platform {
class GameObject;
}

// Which objects of the data a lookup by tag can find while the game runs, for checking the tags that
// designer data names (message targets, touch targets, sound objects).
//
// Contract: a lookup made from an object of a scene finds the objects of that scene with the tag, active
// or not (activity changes during play), and the objects some scene keeps between scenes (the music
// object, a ZibGlobalMusic tree); with clones it also finds the objects of every template, since the game
// clones those into the running scene. A lookup made from a template's object may run in any scene, so it
// finds the tagged objects of every scene. A scene opened over others (the options screen, which an
// OptionsOpener adds to the running scene) also finds the objects of every scene that opens it. Each object
// is found once, in file order.
class TagIndex {
 public:
  explicit TagIndex(const LoadedData& data);

  std::vector<const platform::GameObject*> find(std::string_view tag, const platform::GameObject& from,
                                                bool withClones) const;
  // Whether any object of any scene or template carries the tag.
  bool anyTagged(std::string_view tag) const;

 private:
  const LoadedData* data_;
  std::map<std::string, std::vector<const platform::GameObject*>, std::less<>> byTag_;
  std::vector<const platform::GameObject*> kept_;
  // For each scene added over others, the scene files that add it.
  std::map<std::string, std::vector<const LoadedData::File*>, std::less<>> hosts_;
};
