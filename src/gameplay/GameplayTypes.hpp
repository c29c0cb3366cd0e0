#pragma once

#include "platform/core/TypeRegistry.hpp"

// Registers the gameplay folder's behaviour, ZibGameController, so data files can name it. Its records
// Level, Spawn and Tip need no registration: they are read as part of the controller's fields.
void registerGameplayTypes(platform::TypeRegistry& types);
