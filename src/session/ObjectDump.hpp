#pragma once

#include "platform/core/FieldCodec.hpp"

namespace platform {
class ObjectRegistry;
class GameObject;
}  // namespace platform

// The objects part of the state dump: every object in creation order with its world position, rotation and
// scale, and every component with all its declared fields by name, through the same tables the scene
// loader reads.
platform::Json dumpObject(const platform::GameObject& object);
platform::Json dumpObjects(const platform::ObjectRegistry& registry);
