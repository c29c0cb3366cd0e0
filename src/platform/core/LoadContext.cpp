/*
 * Builds load errors from the file, the joined path segments and a reason, and looks up the copies
 * of cloned objects and components.
 */
#include "platform/core/LoadContext.hpp"

namespace platform {

// The base class is initialised first, so the message is built before the strings are moved into
// the members.
LoadError::LoadError(std::string file, std::string path, std::string reason)
    : std::runtime_error(file + ": " + (path.empty() ? std::string("/") : path) + ": " + reason),
      file_(std::move(file)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

void LoadContext::fail(const std::string& reason) const { throw LoadError(file_, path(), reason); }

std::string LoadContext::path() const {
  std::string joined;
  for (const std::string& segment : path_) joined += "/" + segment;
  return joined;
}

// Null means the source was not cloned, and callers then keep their reference.
GameObject* CloneMap::mapped(const GameObject* source) const {
  auto found = objects.find(source);
  return found == objects.end() ? nullptr : found->second;
}

Component* CloneMap::mapped(const Component* source) const {
  auto found = components.find(source);
  return found == components.end() ? nullptr : found->second;
}

}  // namespace platform
