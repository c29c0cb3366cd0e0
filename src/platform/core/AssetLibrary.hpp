#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Asset.hpp"
#include "platform/core/LoadContext.hpp"

namespace platform {

// The assets of one kind that data files name by {"<kind>": name}: animation clips, sounds. T names its
// kind with `static constexpr std::string_view kAssetKind` and has `const std::string& name()`. A library
// reads a folder with loadFiles(), each file one asset named after the file without its extension; what
// makes a file into an asset is the library's own.
//
// Assets stay at the same address for the library's life (a reload replaces them in place), since the
// components that hold them keep the pointer; the library must outlive the world.
template <class T>
class AssetLibrary {
 public:
  // Adds an asset made in code (tests, tools). A name already held gets the new asset at the same address.
  const T& add(T asset) {
    std::string name = asset.name();
    return keep(name, std::move(asset));
  }
  const T* find(std::string_view name) const {
    auto found = assets_.find(name);
    return found == assets_.end() ? nullptr : found->second.get();
  }
  std::size_t size() const { return assets_.size(); }

  // The asset lookup for the world: this library's kind and a name to the asset, or null.
  AssetLookup lookup() const {
    return [this](std::string_view kind, const std::string& name) -> const void* {
      if (kind != T::kAssetKind) return nullptr;
      return find(name);
    };
  }

 protected:
  AssetLibrary() = default;

  // Makes `make(name, file)` of each file in the given order. Two files for one name, or the first problem
  // a file has, throw a LoadError (file, path, reason) and leave the library as it was: nothing of the files
  // is taken.
  template <class Make>
  void loadFiles(const std::vector<std::filesystem::path>& files, Make make) {
    std::map<std::string, T, std::less<>> loaded;
    std::map<std::string, std::string, std::less<>> madeBy;
    for (const std::filesystem::path& file : files) {
      std::string name = file.stem().string();
      if (auto other = madeBy.find(name); other != madeBy.end()) {
        throw LoadError(file.string(), "",
                        "the " + std::string(T::kAssetKind) + " \"" + name + "\" is already made by " + other->second);
      }
      madeBy.emplace(name, file.filename().string());
      T asset = make(name, file.string());
      loaded.emplace(std::move(name), std::move(asset));
    }
    for (auto& [name, asset] : loaded) keep(name, std::move(asset));
  }

 private:
  // A name already held (from another folder or from code) takes the new asset in place, so the components
  // that hold it see the new one.
  const T& keep(const std::string& name, T asset) {
    std::unique_ptr<T>& slot = assets_[name];
    if (slot) {
      *slot = std::move(asset);
    } else {
      slot = std::make_unique<T>(std::move(asset));
    }
    return *slot;
  }

  std::map<std::string, std::unique_ptr<T>, std::less<>> assets_;
};

}  // namespace platform
