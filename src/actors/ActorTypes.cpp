/*
 * Fills the caller's type registry with the combat behaviours, one add per class, so another
 * behaviour that data files should name needs its own line here.
 */
#include "actors/ActorTypes.hpp"

#include "actors/ZibButtonFunction.hpp"
#include "actors/ZibEnemy.hpp"
#include "actors/ZibItem.hpp"
#include "actors/ZibPlayer.hpp"
#include "actors/ZibShot.hpp"
#include "actors/ZibTriggerFunction.hpp"
#include "platform/core/TypeRegistry.hpp"

void registerActorTypes(platform::TypeRegistry& types) {
  types.add<Quorrel::ZibTriggerFunction>();
  types.add<Quorrel::ZibButtonFunction>();
  types.add<Quorrel::ZibEnemy>();
  types.add<Quorrel::ZibItem>();
  types.add<Quorrel::ZibPlayer>();
  types.add<Quorrel::ZibShot>();
}
