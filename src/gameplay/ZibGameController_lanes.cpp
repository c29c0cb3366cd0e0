// Lanes and player input: the lane index and its move delay, the move axis, the shoot buttons and the
// player's walk toward its lane.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"
#include "platform/input/Input.hpp"

namespace Quorrel {

namespace {

// Units per second of game time at which the player walks to its lane.
constexpr float kPlayerWalkSpeed = 5.0f;
// Axis values up to this magnitude change nothing.
constexpr float kAxisThreshold = 0.1f;
// Two positions closer than this count as equal (squared: 0.00001 apart).
constexpr float kSamePositionSquared = 1e-10f;

}  // namespace

// The designer's starting lane is brought into the lanes so that placement and motion never read past them.
void ZibGameController::clampCurrentLane() {
  if (lanePositions.empty()) {
    log().warning("the controller has no lanes: the player is not placed or moved and nothing spawns");
    return;
  }
  const auto last = static_cast<std::int32_t>(lanePositions.size()) - 1;
  if (currentLane >= 0 && currentLane <= last) return;
  const std::int32_t clamped = currentLane < 0 ? 0 : last;
  log().warning("starting lane " + platform::toText(currentLane) + " is outside the " +
                platform::toText(lanePositions.size()) + " lanes; starting in lane " + platform::toText(clamped));
  currentLane = clamped;
}

void ZibGameController::ChangeLane(std::int32_t changeValue) {
  const auto last = static_cast<std::int64_t>(lanePositions.size()) - 1;
  // Summed in 64 bits: a designer's step of any size cannot overflow the lane index.
  const std::int64_t wanted = static_cast<std::int64_t>(currentLane) + changeValue;
  currentLane = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(wanted, std::max<std::int64_t>(last, 0))));
  // The delay restarts even when the change was clamped away: only the axis waits for it.
  isMoving = true;
  moveDelayCount = moveDelay;
}

void ZibGameController::updateMoveDelay() {
  if (moveDelayCount > 0.0f) {
    moveDelayCount -= deltaTime();
  } else if (isMoving) {
    isMoving = false;
  }
}

void ZibGameController::readLaneInput() {
  if (isMoving) return;
  auto* input = registry().service<platform::Input>();
  if (input == nullptr) return;
  if (input->getAxisRaw(moveButton) > kAxisThreshold) {
    ChangeLane(1);
  } else if (input->getAxisRaw(moveButton) < -kAxisThreshold) {
    ChangeLane(-1);
  }
}

void ZibGameController::readShootInput() {
  // While the on-screen shoot buttons show, they are the way to shoot.
  if (mobileShootButtons && mobileShootButtons->activeSelf()) return;
  auto* input = registry().service<platform::Input>();
  if (input == nullptr) return;
  for (indexB = 0; static_cast<std::size_t>(indexB) < shootButtons.size(); ++indexB) {
    if (clock().timeScale() != 0.0f && !input->isPointerOverInterface() &&
        input->getButtonDown(shootButtons[static_cast<std::size_t>(indexB)])) {
      platform::send(*playerObject, "Shoot", indexB, platform::Receiver::Required);
    }
  }
}

void ZibGameController::movePlayer() {
  if (lanePositions.empty()) return;
  const platform::Vec3 target{lanePositions[static_cast<std::size_t>(currentLane)], 0.0f, 0.0f};
  platform::Transform& player = playerObject->transform();
  const platform::Vec3 position = player.position();
  const platform::Vec3 offset = target - position;
  const float distanceSquared = glm::dot(offset, offset);
  if (distanceSquared < kSamePositionSquared) return;
  const float step = deltaTime() * kPlayerWalkSpeed;
  const float distance = std::sqrt(distanceSquared);
  // Lands exactly on the target when it is nearer than one step.
  player.setPosition(distance <= step ? target : position + offset / distance * step);
}

}  // namespace Quorrel
