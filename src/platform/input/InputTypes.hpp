#pragma once

#include "platform/core/TypeRegistry.hpp"

namespace platform {

// The component types of the input folder. Input has none today (the input state is a system, not a
// component); the function exists so every engine folder registers the same way.
void registerInputTypes(TypeRegistry& types);

}  // namespace platform
