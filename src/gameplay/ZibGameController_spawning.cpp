// The spawner and the boss: the weighted spawn list, the shuffled lane order, the spawn timer, the clone
// at the far end of a lane, and the boss held back for its delay.
#include <algorithm>
#include <utility>

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Text.hpp"

namespace Quorrel {

namespace {

// Enemies and pickups face back along the lane, toward the player.
const platform::Vec3 kFacingPlayer{0.0f, 180.0f, 0.0f};

}  // namespace

// Each entry repeated spawnChance times in table order, so a pick is one draw and one index. A negative
// weight counts as 0 (the entry is left out) rather than shrinking the list.
void ZibGameController::buildSpawnsList() {
  std::size_t total = 0;
  for (const Types::Spawn& entry : spawns) total += static_cast<std::size_t>(std::max(entry.spawnChance, 0));
  spawnsList.clear();
  spawnsList.reserve(total);
  for (const Types::Spawn& entry : spawns) {
    for (index = 0; index < entry.spawnChance; ++index) spawnsList.push_back(entry);
  }
  if (spawnsList.empty()) log().warning("the spawn table has no entry with a weight above 0: nothing will spawn");
}

void ZibGameController::buildLaneOrder() {
  spawnPositions.assign(lanePositions.size(), 0.0f);
  for (index = 0; static_cast<std::size_t>(index) < lanePositions.size(); ++index) {
    spawnPositions[static_cast<std::size_t>(index)] = lanePositions[static_cast<std::size_t>(index)];
  }
  Shuffle(spawnPositions);
}

// Every order equally likely: position i takes a random entry from i to the end.
std::vector<float>& ZibGameController::Shuffle(std::vector<float>& positions) {
  const auto count = static_cast<std::int32_t>(positions.size());
  for (index = 0; index < count; ++index) {
    const std::int32_t pick = random().range(index, count);
    std::swap(positions[static_cast<std::size_t>(index)], positions[static_cast<std::size_t>(pick)]);
  }
  return positions;
}

void ZibGameController::updateSpawning() {
  if (enemyCount <= 0) {
    const Types::Level* level = currentLevelEntry();
    if (level != nullptr && level->enemyBoss && !bossSpawned) {
      // The routine's first part runs now, so currentBoss is set before the level-won check below.
      startRoutine("SpawnBoss");
      bossSpawned = true;
    }
    return;
  }
  if (spawnDelayCount > 0.0f) {
    spawnDelayCount -= deltaTime();
    return;
  }
  // The overshoot below 0 is dropped: the next object comes spawnDelay plus one frame later.
  spawnDelayCount = spawnDelay;
  if (static_cast<std::size_t>(indexSpawn) >= spawnPositions.size()) {
    indexSpawn = 0;
    Shuffle(spawnPositions);
  }
  SpawnObject(spawnsList);
  indexSpawn += 1;
  enemyCount -= 1;
}

void ZibGameController::SpawnObject(const std::vector<Types::Spawn>& currentSpawnList) {
  // An empty list or lane order was reported at scene start; nothing can be placed.
  if (currentSpawnList.empty() || spawnPositions.empty()) return;
  const std::int32_t pick = random().range(0, static_cast<std::int32_t>(currentSpawnList.size()));
  const Types::Spawn& entry = currentSpawnList[static_cast<std::size_t>(pick)];
  if (!entry.spawnObject) return;
  platform::GameObject& clone = instantiate(entry.spawnObject);
  const std::size_t lane = static_cast<std::size_t>(indexSpawn) < spawnPositions.size()
                               ? static_cast<std::size_t>(indexSpawn)
                               : spawnPositions.size() - 1;
  clone.transform().setPosition({spawnPositions[lane], 0.0f, laneLength});
  clone.transform().setEulerAngles(kFacingPlayer);
  const Types::Level* level = currentLevelEntry();
  platform::send(clone, "SetSpeed", level != nullptr ? level->enemySpeed : gameSpeed, platform::Receiver::Required);
}

platform::Routine ZibGameController::SpawnBoss() {
  const Types::Level* level = currentLevelEntry();
  if (level == nullptr || !level->enemyBoss) co_return;
  // Hidden, the boss does not move and no search for enemies finds it (a freeze or kill-all passes it by).
  platform::Ref<platform::GameObject> boss = &instantiate(level->enemyBoss);
  currentBoss = boss;
  boss->setActive(false);
  co_await platform::wait(level->bossDelay);
  if (!boss) co_return;
  level = currentLevelEntry();
  boss->setActive(true);
  // On the centre line whatever the lanes, two units nearer the player than the far end.
  boss->transform().setPosition({0.0f, 0.0f, laneLength - 2.0f});
  boss->transform().setEulerAngles(kFacingPlayer);
  platform::send(*boss, "SetSpeed", level != nullptr ? level->enemySpeed : gameSpeed, platform::Receiver::Required);
}

}  // namespace Quorrel
