/*
 * Ties the names used in level data to the members they fill; changing a string here orphans data
 * saved under it.
 */
#include "gameplay/Level.hpp"

namespace Quorrel::Types {

void Level::describe(platform::RecordFields<Level>& fields) {
  fields.field("levelName", &Level::levelName)
      .field("enemyCount", &Level::enemyCount)
      .field("enemySpeed", &Level::enemySpeed)
      .field("spawnDelay", &Level::spawnDelay)
      .field("enemyBoss", &Level::enemyBoss)
      .field("bossDelay", &Level::bossDelay);
}

}  // namespace Quorrel::Types
