#pragma once

#include "platform/core/TypeRegistry.hpp"

// Registers the screen, flow and interface behaviours, so data files can name them.
void registerScreenTypes(platform::TypeRegistry& types);
