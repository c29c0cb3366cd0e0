#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class GameObject;

// Finds the assets that field values name: {"template": …}, {"clip": …}, {"sound": …}. Returns null when
// there is no asset of that kind and name.
using AssetLookup = std::function<const void*(std::string_view kind, const std::string& name)>;

// A designer reference to a template: a stored object tree (data/templates/) that is cloned into the
// running scene. Templates live for the whole run, so the pointer needs no liveness check.
struct TemplateRef {
  const GameObject* root = nullptr;
  std::string name;

  explicit operator bool() const { return root != nullptr; }
  bool operator==(const TemplateRef& other) const { return root == other.root; }
};

// A designer reference to a loaded asset (an animation clip, a sound clip). T names its JSON key with
// `static constexpr std::string_view kAssetKind` ("clip", "sound").
template <class T>
struct AssetRef {
  const T* asset = nullptr;
  std::string name;

  explicit operator bool() const { return asset != nullptr; }
  const T* operator->() const { return asset; }
  const T& operator*() const { return *asset; }
  bool operator==(const AssetRef& other) const { return asset == other.asset; }
};

}  // namespace platform
