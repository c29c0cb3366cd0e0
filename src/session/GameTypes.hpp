#pragma once

#include "platform/core/TypeRegistry.hpp"

// Every component type that data files may name: the engine's own and the game's behaviours.
void registerGameTypes(platform::TypeRegistry& types);
