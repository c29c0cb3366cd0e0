// Power effects that designer data sets off by name: slow every enemy for a while, kill every enemy, and
// the timed shot effect that only logs.
#include "actors/ZibEnemy.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace Quorrel {

namespace {

constexpr float kFrozenMultiplier = 0.2f;
constexpr float kFullSpeedMultiplier = 1.0f;

}  // namespace

// The multiplier is shared by every enemy and outlives the scene. The first enemy found hears the change
// (it also sets its own clip speed); searches skip inactive objects, so a boss still held back is untouched.
platform::Routine ZibGameController::Freeze(float duration) {
  if (auto* enemy = registry().findObjectOfType<ZibEnemy>()) {
    platform::send(enemy->gameObject(), "SetSpeedMultiplier", kFrozenMultiplier, platform::Receiver::Required);
  }
  co_await platform::wait(duration);
  if (auto* enemy = registry().findObjectOfType<ZibEnemy>()) {
    platform::send(enemy->gameObject(), "SetSpeedMultiplier", kFullSpeedMultiplier, platform::Receiver::Required);
  } else {
    // With no enemy left to tell, full speed is restored all the same: otherwise every later enemy, in
    // every later game, would walk at a fifth of its speed.
    ZibEnemy::speedMultiplier = kFullSpeedMultiplier;
  }
}

void ZibGameController::KillAll() {
  // Each dies as if shot and reports its kill, bonus and streak back to this controller.
  for (ZibEnemy* enemy : registry().findObjectsOfType<ZibEnemy>()) {
    platform::send(enemy->gameObject(), "Die", {}, platform::Receiver::Required);
  }
}

platform::Routine ZibGameController::ShotKillsAll(float duration) {
  log().info("this is shot killst all ");
  co_await platform::wait(duration);
}

}  // namespace Quorrel
