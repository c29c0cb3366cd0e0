#pragma once

namespace platform {

class TypeRegistry;

// Adds every component type of the engine (physics, animation, audio, input, interface, camera) to the
// registry, in that order; the game adds its behaviours after them.
void registerEngineTypes(TypeRegistry& types);

}  // namespace platform
