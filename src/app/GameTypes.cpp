#include "app/GameTypes.hpp"

void registerGameTypes(platform::TypeRegistry& /*types*/) {
  // The engine's components and the game's behaviours register here as they arrive.
}
