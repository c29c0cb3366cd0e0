/*
 * Copies the live run into plain values that the autopilot can plan on. It gives up early when
 * there is no living character or no lane, then fills in the character, the guns, the enemies and
 * pickups, and last the shots in flight. The order matters: the lanes must be stored before an
 * object can be placed in one, the guns must exist before on-screen controls are matched to them
 * by shot type, and the shot templates read for the guns supply the layer that decides whether
 * pickups stop shots.
 */
#include "autopilot/PlayField.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "actors/TouchFunction.hpp"
#include "actors/ZibButtonFunction.hpp"
#include "actors/ZibEnemy.hpp"
#include "actors/ZibItem.hpp"
#include "actors/ZibPlayer.hpp"
#include "actors/ZibShot.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/ui/Button.hpp"

namespace {

constexpr const char* kShootMessage = "Shoot";
constexpr const char* kButtonFunctionMessage = "ExecuteMouseDown";
constexpr const char* kDieMessage = "Die";

// The shot type an on-screen control fires: a button sending "Shoot" with a whole number straight to the
// player, or a button pressing a ZibButtonFunction that sends it. Nothing for any other control.
std::optional<std::int32_t> shotTypeOf(const platform::Button& button) {
  if (button.message == kShootMessage && button.argument.kind == platform::MessageArg::Kind::Int) {
    return button.argument.intValue;
  }
  if (button.message != kButtonFunctionMessage) return std::nullopt;
  // A button without a target of its own acts on the object it sits on, so the function is looked
  // up there.
  const platform::GameObject* target = button.target ? button.target.get() : &button.gameObject();
  const auto* function = target->getComponent<Quorrel::ZibButtonFunction>();
  if (function == nullptr || function->mouseDownFunction != kShootMessage) return std::nullopt;
  return function->parameter;
}

// Walks the tree depth first, parents before children, and leaves out a whole branch once its top
// is inactive. The guns must already be in place: a type outside their range is ignored, and no
// gun is added here.
void collectShootControls(const platform::Transform& node, std::vector<PlayField::Gun>& guns) {
  const platform::GameObject& object = node.gameObject();
  if (!object.activeInHierarchy()) return;
  for (const platform::Button* button : object.getComponents<platform::Button>()) {
    std::optional<std::int32_t> type = shotTypeOf(*button);
    if (type && *type >= 0 && static_cast<std::size_t>(*type) < guns.size() && button->canPress()) {
      PlayField::Gun& gun = guns[static_cast<std::size_t>(*type)];
      // The first pressable control found for a type keeps it; later duplicates change nothing.
      if (gun.control.empty()) gun.control = object.name();
    }
  }
  for (const platform::Transform* child : node.children()) collectShootControls(*child, guns);
}

// Only the first child's tag counts; an enemy without children is no boss.
bool isBoss(const platform::GameObject& enemy) {
  const platform::Transform* first = enemy.transform().child(0);
  return first != nullptr && first->gameObject().compareTag("Boss");
}

// Half the sideways extent of the object's collider, or `otherwise` without one.
float halfWidthOf(const platform::GameObject& object, float otherwise) {
  const auto* collider = object.getComponent<platform::Collider>();
  if (collider == nullptr) return otherwise;
  float scale = std::fabs(object.transform().lossyScale().x);
  // A box's size is its full width and is halved, while another shape's x is taken as a half width
  // already. At scale 2, a box of size 1 gives 0.5 * 2 = 1, and another shape with x 0.5 also
  // gives 1. The absolute scale keeps a mirrored object's width positive.
  float half = collider->shape() == platform::ColliderShape::Box ? collider->size().x / 2.0f : collider->size().x;
  return half * scale;
}

// A pickup whose touch sends "Die" to the character (the touching object, or the player by tag) is one to
// let pass.
bool helps(const Quorrel::ZibItem& item) {
  // One deadly function is enough to reject the pickup, whatever else it does. A "Die" aimed at
  // some other tag does not count, and a pickup with no touch functions is helpful.
  for (const Quorrel::Types::TouchFunction& function : item.touchFunctions) {
    if (function.functionName != kDieMessage) continue;
    if (function.targetTag == Quorrel::Types::TouchFunction::kTouchTarget || function.targetTag == "Player") {
      return false;
    }
  }
  return true;
}

}  // namespace

int PlayField::nearestLane(float x) const {
  int best = 0;
  for (std::size_t i = 1; i < lanes.size(); ++i) {
    // Strictly nearer is required, so a tie stays with the lower index: with lanes at -2, 0 and 2,
    // x = 1 is 1 away from both 0 and 2 and gives lane 1.
    if (std::fabs(lanes[i] - x) < std::fabs(lanes[static_cast<std::size_t>(best)] - x)) best = static_cast<int>(i);
  }
  return best;
}

bool PlayField::meets(float x, float halfWidth, const Walker& walker) {
  // Extents that only touch at the edge do not meet. With half widths 0.1 and 0.5, centres 0.5
  // apart meet and centres 0.75 apart do not.
  return std::fabs(x - walker.x) < halfWidth + walker.halfWidth;
}

std::optional<PlayField> PlayField::look(const platform::ObjectRegistry& objects,
                                         const Quorrel::ZibGameController& controller) {
  const platform::GameObject* playerObject = controller.playerObject.get();
  if (playerObject == nullptr || !playerObject->activeInHierarchy() || controller.lanePositions.empty()) {
    return std::nullopt;
  }
  const auto* player = playerObject->getComponent<Quorrel::ZibPlayer>();
  if (player == nullptr || player->isDead) return std::nullopt;

  PlayField field;
  field.lanes = controller.lanePositions;
  // The check for empty lanes above keeps the upper bound at 0 or more, which std::clamp needs.
  field.heading = std::clamp(controller.currentLane, 0, static_cast<int>(field.lanes.size()) - 1);
  field.playerX = playerObject->transform().position().x;
  field.muzzleZ = player->shotSource ? player->shotSource->position().z : playerObject->transform().position().z;
  field.shotSpeed = player->shotSpeed;
  field.shootRate = player->shootRate;
  field.moveAxis = controller.moveButton;

  // The layer shots fly in: that of the first shot template.
  int shotLayer = -1;
  // A gun is added even when its type has no shot template, so that a gun's index stays equal to
  // its shot type; such a gun keeps zero damage and the default width.
  for (std::size_t type = 0; type < controller.shootButtons.size(); ++type) {
    Gun gun;
    gun.button = controller.shootButtons[type];
    if (type < player->shotObjects.size() && player->shotObjects[type]) {
      const platform::GameObject& shot = *player->shotObjects[type].root;
      if (const auto* behaviour = shot.getComponent<Quorrel::ZibShot>()) gun.damage = behaviour->shotDamage;
      gun.halfWidth = halfWidthOf(shot, gun.halfWidth);
      if (shotLayer < 0) shotLayer = shot.layer();
    }
    field.guns.push_back(std::move(gun));
  }
  // On a phone the on-screen shoot buttons are shown and the shoot buttons of the input settings are not
  // read (the controller looks at the shoot buttons' own flag): the guns are those controls.
  const platform::GameObject* mobile = controller.mobileShootButtons.get();
  if (mobile != nullptr && mobile->activeSelf()) {
    collectShootControls(mobile->transform(), field.guns);
    // Cleared for every gun, including one that found no control: that gun is then left with
    // neither a button nor a control to press.
    for (Gun& gun : field.guns) gun.button.clear();
  }
  const auto* physics = objects.service<platform::PhysicsWorld>();
  auto stopsShots = [&](const platform::GameObject& object) {
    // Without physics or a known shot layer, a pickup is taken to stop shots, so the plan does not
    // count on shooting through it.
    return physics == nullptr || shotLayer < 0 || physics->settings().touches(shotLayer, object.layer());
  };

  auto place = [&](Walker& walker, const platform::GameObject& object) {
    platform::Vec3 at = object.transform().position();
    walker.x = at.x;
    walker.z = at.z;
    walker.lane = field.nearestLane(at.x);
    walker.halfWidth = halfWidthOf(object, walker.halfWidth);
  };
  for (const Quorrel::ZibEnemy* enemy : objects.findObjectsOfType<Quorrel::ZibEnemy>()) {
    const platform::GameObject& object = enemy->gameObject();
    if (object.isDestroyed()) continue;
    Walker walker;
    walker.kind = Kind::Enemy;
    place(walker, object);
    // The multiplier is shared by all enemies and applies to them alone; pickups below move at
    // their own speed. An enemy with speed 2 under a multiplier of 1.5 counts as 3.
    walker.speed = enemy->moveSpeed * Quorrel::ZibEnemy::speedMultiplier;
    walker.health = enemy->health;
    walker.boss = isBoss(object);
    field.walkers.push_back(walker);
  }
  for (const Quorrel::ZibItem* item : objects.findObjectsOfType<Quorrel::ZibItem>()) {
    const platform::GameObject& object = item->gameObject();
    if (object.isDestroyed()) continue;
    Walker walker;
    walker.kind = Kind::Pickup;
    place(walker, object);
    walker.speed = item->moveSpeed;
    walker.stopsShots = stopsShots(object);
    walker.wanted = helps(*item);
    field.walkers.push_back(walker);
  }
  for (const Quorrel::ZibShot* shot : objects.findObjectsOfType<Quorrel::ZibShot>()) {
    const platform::GameObject& object = shot->gameObject();
    if (object.isDestroyed()) continue;
    Shot seen;
    platform::Vec3 at = object.transform().position();
    seen.x = at.x;
    seen.z = at.z;
    seen.halfWidth = halfWidthOf(object, seen.halfWidth);
    // Only the speed along the lanes matters here; a shot without a rigid body is recorded as
    // standing still.
    if (const auto* body = object.getComponent<platform::RigidBody>()) seen.speed = body->velocity().z;
    seen.damage = shot->shotDamage;
    field.shots.push_back(seen);
  }
  return field;
}
