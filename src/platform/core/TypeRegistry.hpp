#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/StringHash.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

// The component types that data files may name, by their "type" string. The engine registers its own
// (registerEngineTypes), the game its behaviours; a name is registered once.
class TypeRegistry {
 public:
  template <class T>
  void add() {
    add(T::typeInfo());
  }
  void add(const TypeInfo& type);
  const TypeInfo* find(std::string_view name) const;
  // In registration order, for validation and documentation.
  const std::vector<const TypeInfo*>& types() const { return ordered_; }

 private:
  std::unordered_map<std::string, const TypeInfo*, StringHash, std::equal_to<>> byName_;
  std::vector<const TypeInfo*> ordered_;
};

}  // namespace platform
