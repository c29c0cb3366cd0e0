/*
 * Pairs the spawn record's two data names with their members.
 */
#include "gameplay/Spawn.hpp"

namespace Quorrel::Types {

void Spawn::describe(platform::RecordFields<Spawn>& fields) {
  fields.field("spawnObject", &Spawn::spawnObject).field("spawnChance", &Spawn::spawnChance);
}

}  // namespace Quorrel::Types
