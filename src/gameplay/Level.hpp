#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Asset.hpp"
#include "platform/core/FieldCodec.hpp"

namespace Quorrel::Types {

// One entry of the controller's level table: how many objects the level spawns (which is also the kill
// target that wins it), how fast they walk, how often they come, and the boss that may follow the last
// spawn. A plain designer record; the controller reads it, nothing writes it during play.
struct Level {
  std::string levelName = "LEVEL 1";
  std::int32_t enemyCount = 10;
  float enemySpeed = 1.0f;
  float spawnDelay = 1.0f;
  // Absent for a level without boss.
  platform::TemplateRef enemyBoss;
  // Seconds between cloning the boss (hidden) and releasing it.
  float bossDelay = 2.0f;

  static void describe(platform::RecordFields<Level>& fields);
};

}  // namespace Quorrel::Types
