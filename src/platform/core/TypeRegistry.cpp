/*
 * Keeps component types findable by name and in registration order; it stores only pointers, so
 * each TypeInfo must outlive the registry.
 */
#include "platform/core/TypeRegistry.hpp"

#include <stdexcept>

namespace platform {

void TypeRegistry::add(const TypeInfo& type) {
  auto [it, inserted] = byName_.emplace(type.name, &type);
  // Adding the same object again changes nothing; only a different object under a taken name
  // throws.
  if (!inserted && it->second != &type) throw std::logic_error("component type registered twice: " + type.name);
  if (inserted) ordered_.push_back(&type);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

}  // namespace platform
