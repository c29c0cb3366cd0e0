/*
 * Adds the controller's type to the registry the caller passes in.
 */
#include "gameplay/GameplayTypes.hpp"

#include "gameplay/ZibGameController.hpp"

void registerGameplayTypes(platform::TypeRegistry& types) { types.add<Quorrel::ZibGameController>(); }
