#pragma once

#include "platform/core/TypeRegistry.hpp"

// Adds the presentation effects that data files may name: the camera shake, the intro and idle animation,
// the sound players and the transform effects.
void registerEffectTypes(platform::TypeRegistry& types);
