#pragma once

#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "validate/LoadedData.hpp"
#include "validate/TagIndex.hpp"

namespace platform {
class GameObject;
}
namespace Quorrel {
class ZibGameController;
class ZibPlayer;
}  // namespace Quorrel

// The designer rules of the combat actors: the shape of enemy, pickup, shot and trigger-zone objects, and
// whether the contacts the game's rules depend on can happen at all under the layers of physics.json.
//
// Checked, wherever the actor is (scene or template):
// - an enemy has a child (its first child's "Boss" tag marks a boss); an enemy or pickup without an
//   AnimationPlayer ends its spawn only through an Animator state whose endMessage is "EndSpawning", else
//   it never walks;
// - enemies, pickups, shots and trigger zones carry a Collider on their own object: a contact reaches the
//   behaviours of the object whose collider it is, and no other.
// For the actors of each controller (its spawn templates, level bosses, player and the player's shots):
// - each shot template has a ZibShot and a RigidBody (the player sets its velocity);
// - a shot can touch every enemy it is meant for, and cannot touch the player who fires it;
// - every spawned enemy and pickup can touch an object of the controller's scene tagged with its
//   touchTargetTag;
// - something can kill the player: a touch function "Die" that reaches it (an enemy's or trigger zone's
//   "TouchTarget" entry whose contact partner is the player, or an entry aimed at the player's tag).
// For every trigger zone: each of its touchTargetTags names something it can touch.
// Two colliders can touch when their layers touch in the collision matrix and at least one is a trigger.
class ActorRules {
 public:
  ActorRules(const LoadedData& data, const TagIndex& tags, std::vector<platform::LoadError>& problems);
  void check();

 private:
  using Objects = std::vector<const platform::GameObject*>;

  void checkShapes();
  // The rules of one controller's actors, in this order: the spawned actors' touch targets, then, when
  // the player is a ZibPlayer, its shots and whether it can die.
  void checkActorsOf(const Quorrel::ZibGameController& controller);
  // Every spawned enemy and pickup must be able to touch its touch target in the controller's scene.
  void checkTouchTargets(const Quorrel::ZibGameController& controller, const Objects& spawned);
  void checkShots(const Quorrel::ZibPlayer& shooter, const Objects& spawned);
  void checkPlayerCanDie(const Quorrel::ZibGameController& controller, const platform::GameObject& player,
                         const Objects& spawned);
  void checkZones();
  bool canDie(const platform::GameObject& player) const;
  // "" when some collider of `a` (on its own object) can touch some collider of `b`; else why not.
  std::string contactProblem(const platform::GameObject& a, const platform::GameObject& b) const;
  std::string layerName(int layer) const;

  const LoadedData& data_;
  const TagIndex& tags_;
  std::vector<platform::LoadError>& problems_;
};
