/*
 * Hands one registry to the engine and then to the gameplay, actor, screen and effect groups, so
 * all fill the same table.
 */
#include "session/GameTypes.hpp"

#include "actors/ActorTypes.hpp"
#include "effects/EffectTypes.hpp"
#include "gameplay/GameplayTypes.hpp"
#include "screens/ScreenTypes.hpp"

#include "platform/scene/EngineTypes.hpp"

void registerGameTypes(platform::TypeRegistry& types) {
  platform::registerEngineTypes(types);
  registerGameplayTypes(types);
  registerActorTypes(types);
  registerScreenTypes(types);
  registerEffectTypes(types);
}
