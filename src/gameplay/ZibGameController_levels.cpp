// The level table and progression: the kill count and its progress fill, the level-won check, the hand-over
// to the level-won screen, the next level's values and the level banner.
#include <stdexcept>

#include "gameplay/ZibGameController.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Text.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toasts.hpp"
#include "screens/GameWonScript.hpp"

namespace Quorrel {

const Types::Level* ZibGameController::currentLevelEntry() const {
  if (currentLevel < 0 || static_cast<std::size_t>(currentLevel) >= levels.size()) return nullptr;
  return &levels[static_cast<std::size_t>(currentLevel)];
}

// The stored level comes from an earlier run, perhaps of a longer table: it is brought into the table so
// that no step reads past it.
void ZibGameController::clampCurrentLevel() {
  if (levels.empty()) {
    log().warning("the level table is empty: no level can be played");
    return;
  }
  const auto last = static_cast<std::int32_t>(levels.size()) - 1;
  if (currentLevel >= 0 && currentLevel <= last) return;
  const std::int32_t clamped = currentLevel < 0 ? 0 : last;
  log().warning("stored level " + platform::toText(currentLevel) + " is outside the level table of " +
                platform::toText(levels.size()) + " levels; playing level " + platform::toText(clamped));
  currentLevel = clamped;
}

void ZibGameController::ChangeKillCount(std::int32_t change) {
  killCount += change;
  UpdateKillCount();
}

void ZibGameController::UpdateKillCount() {
  const Types::Level* level = currentLevelEntry();
  if (level == nullptr) return;
  const auto lastIndex = static_cast<std::int32_t>(levels.size()) - 1;
  // A level without boss is won by the kill that reaches its target; one with a boss only in the frame
  // step's check, once the boss is gone.
  if (currentLevel < lastIndex && killCount >= level->enemyCount && !level->enemyBoss) LevelUp();
  if (progressCanvas) {
    if (auto* fill = progressCanvas->getComponent<platform::Image>()) {
      // A kill target of 0 or less counts as reached rather than dividing by zero.
      fill->setFillAmount(level->enemyCount > 0 ? static_cast<float>(killCount) / static_cast<float>(level->enemyCount)
                                                : 1.0f);
    }
  }
}

void ZibGameController::logProgress() {
  const Types::Level* level = currentLevelEntry();
  if (level == nullptr) return;
  log().frameInfo("update settings current level " + platform::toText(currentLevel) + " level limit " +
                  platform::toText(static_cast<std::int64_t>(levels.size()) - 1) + " killCount " +
                  platform::toText(killCount) + " total enemy count " + platform::toText(level->enemyCount) +
                  "boss spawned " + platform::toText(bossSpawned));
}

void ZibGameController::checkLevelWon() {
  const Types::Level* level = currentLevelEntry();
  if (level == nullptr) return;
  const auto lastIndex = static_cast<std::int32_t>(levels.size()) - 1;
  if (currentLevel < lastIndex && killCount >= level->enemyCount && !currentBoss) LevelUp();
}

void ZibGameController::LevelUp() {
  if (isGameWon) return;
  // A run already lost stays lost: a shot still in flight or a kill-all during the game-over delay can
  // complete the kill target, and must not open the level-won screen (which stores the next level) under
  // the game-over screen.
  if (isGameOver) return;
  GameWonScreen();
  isGameWon = true;
  if (auto* toasts = registry().service<platform::Toasts>()) {
    toasts->show("Level up is called isGameWon value " + platform::toText(isGameWon));
  }
}

void ZibGameController::GameWonScreen() { gameWonScreen->Setup(platform::roundHalfEven(score), 0, 0); }

void ZibGameController::UpdateLevel() {
  const Types::Level* level = currentLevelEntry();
  if (level == nullptr) return;
  enemyCount = level->enemyCount;
  gameSpeed = level->enemySpeed;
  spawnDelay = level->spawnDelay;
}

void ZibGameController::playNextLevel() {
  // The level-won screen has already raised the stored level.
  currentLevel = registry().service<platform::SettingsStore>()->getInt("usr_curr_level", 1);
  clampCurrentLevel();
  bossSpawned = false;
  killCount = 0;
  spawnDelay = 0.0f;
  UpdateLevel();
  LevelUpEffect();
  // isGameWon, currentBoss and the spawn state stay: the caller loads the game scene right after, and the
  // new scene's controller starts the level afresh.
}

void ZibGameController::LevelUpEffect() {
  const Types::Level* level = currentLevelEntry();
  if (levelUpCanvas && level != nullptr) {
    if (platform::Transform* child = levelUpCanvas->transform().find("Text")) {
      if (auto* label = child->gameObject().getComponent<platform::Text>()) label->text = level->levelName;
    }
    if (auto* animation = levelUpCanvas->getComponent<platform::AnimationPlayer>()) animation->play();
  }
  playOnSoundSource(soundLevelUp);
}

void ZibGameController::setUpLevelData() {
  Types::Level generated;
  generated.levelName = "LEVEL " + platform::toText(1);
  generated.enemyCount = 10;
  generated.enemySpeed = 1.0f;
  // Two draws, in this order, before the lane order is shuffled: they keep a seeded run's sequence.
  generated.spawnDelay = random().range(0.5f, 2.0f);
  generated.bossDelay = random().range(1.5f, 2.5f);
  Singlelevel = generated;
}

float ZibGameController::getBossDelay() { throw std::logic_error("ZibGameController::getBossDelay: not implemented"); }

float ZibGameController::getSpawnDelay() {
  throw std::logic_error("ZibGameController::getSpawnDelay: not implemented");
}

float ZibGameController::getEnemySpeed() {
  throw std::logic_error("ZibGameController::getEnemySpeed: not implemented");
}

std::int32_t ZibGameController::getEnemyNumber() {
  throw std::logic_error("ZibGameController::getEnemyNumber: not implemented");
}

}  // namespace Quorrel
