/*
 * Checks loaded game data for combat actors that could not do their part: objects of the wrong
 * shape, contacts that can never happen, a player nothing can kill. check() first tests each actor
 * alone, then the actors each controller spawns against their targets, the player and the player's
 * shots, and last the trigger zones. The contact tests go through contactProblem, whose text ends
 * up in the message. Nothing stops at the first finding: problems are appended to the caller's
 * list, and the loaded data is only read. The later steps skip objects without a Collider, as
 * checkShapes has reported those actors already.
 */
#include "validate/ActorRules.hpp"

#include <algorithm>

#include "actors/ZibEnemy.hpp"
#include "actors/ZibItem.hpp"
#include "actors/ZibPlayer.hpp"
#include "actors/ZibShot.hpp"
#include "actors/ZibTriggerFunction.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace {

using Quorrel::Types::TouchFunction;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

bool hasCollider(const platform::GameObject& object) { return object.getComponent<platform::Collider>() != nullptr; }

// An enemy or pickup leaves its spawn when its spawn clip ends (an animation player, even without the clip)
// or when "EndSpawning" reaches it, which only an animator state's end message can send.
bool endsSpawning(const platform::GameObject& object) {
  if (object.getComponent<platform::AnimationPlayer>() != nullptr) return true;
  for (const platform::Animator* animator : object.getComponents<platform::Animator>()) {
    for (const platform::AnimatorState& state : animator->states) {
      if (state.endMessage == "EndSpawning") return true;
    }
  }
  return false;
}

// Parents come before their children, with the root itself first, so a search through the list
// meets the player's own object before its parts.
void collectTree(const platform::GameObject& root, std::vector<const platform::GameObject*>& into) {
  into.push_back(&root);
  for (const platform::Transform* child : root.transform().children()) collectTree(child->gameObject(), into);
}

// The tag is compared as written in the data, so callers pass either a real tag or one of the
// special targets of TouchFunction, and must ask once for each way an entry could reach the
// player.
bool sendsDie(const std::vector<TouchFunction>& functions, const std::string& targetTag) {
  return std::any_of(functions.begin(), functions.end(), [&](const TouchFunction& entry) {
    return entry.functionName == "Die" && entry.targetTag == targetTag;
  });
}

// An enemy is looked for before a pickup, as in touchFunctions and checkTouchTargets, so an object
// with both is judged by its enemy throughout. The fallback string is static because the function
// returns a reference, which must outlive the call.
const std::string& touchTag(const platform::GameObject& actor) {
  static const std::string none;
  if (const auto* enemy = actor.getComponent<Quorrel::ZibEnemy>()) return enemy->touchTargetTag;
  if (const auto* item = actor.getComponent<Quorrel::ZibItem>()) return item->touchTargetTag;
  return none;
}

// Null means the actor is neither enemy nor pickup, which differs from an actor whose list is
// empty. The pointer leads into the component itself and is good only as long as the actor is.
const std::vector<TouchFunction>* touchFunctions(const platform::GameObject& actor) {
  if (const auto* enemy = actor.getComponent<Quorrel::ZibEnemy>()) return &enemy->touchFunctions;
  if (const auto* item = actor.getComponent<Quorrel::ZibItem>()) return &item->touchFunctions;
  return nullptr;
}

// The templates the controller clones (its spawns, then its level bosses), each once.
std::vector<const platform::GameObject*> spawnedBy(const Quorrel::ZibGameController& controller) {
  std::vector<const platform::GameObject*> spawned;
  // Unset references are skipped, and a template already in the list is not added again: one used
  // by three spawn entries and as a level's boss is checked once and gives its problems once.
  // Templates are compared by address, so two equal but separate ones both stay.
  auto add = [&](const platform::TemplateRef& reference) {
    if (!reference) return;
    if (std::find(spawned.begin(), spawned.end(), reference.root) == spawned.end()) spawned.push_back(reference.root);
  };
  for (const auto& spawn : controller.spawns) add(spawn.spawnObject);
  for (const auto& level : controller.levels) add(level.enemyBoss);
  return spawned;
}

}  // namespace

ActorRules::ActorRules(const LoadedData& data, const TagIndex& tags, std::vector<platform::LoadError>& problems)
    : data_(data), tags_(tags), problems_(problems) {}

void ActorRules::check() {
  checkShapes();
  for (const Quorrel::ZibGameController* controller : data_.all<Quorrel::ZibGameController>()) {
    checkActorsOf(*controller);
  }
  checkZones();
}

// A layer outside the table is shown as its number: with 8 layers, 3 gives the quoted name and 9
// gives 9. The test for a negative layer has to come before the cast, which would turn it into a
// huge index.
std::string ActorRules::layerName(int layer) const {
  const auto& layers = data_.physics().layers;
  return layer >= 0 && static_cast<std::size_t>(layer) < layers.size()
             ? inQuotes(layers[static_cast<std::size_t>(layer)])
             : std::to_string(layer);
}

// The tests run from the plainest cause to the subtlest and the first that fails is the one told,
// so a designer may fix the layers and then hear about the trigger. The result does not depend on
// the order of the two objects, apart from which name is told first.
std::string ActorRules::contactProblem(const platform::GameObject& a, const platform::GameObject& b) const {
  const auto first = a.getComponents<platform::Collider>();
  const auto second = b.getComponents<platform::Collider>();
  if (first.empty()) return inQuotes(a.name()) + " has no Collider";
  if (second.empty()) return inQuotes(b.name()) + " has no Collider";
  // The layer belongs to the object, not to the collider, so one look at the matrix settles it for
  // all colliders of both.
  if (!data_.physics().touches(a.layer(), b.layer())) {
    return "their layers " + layerName(a.layer()) + " and " + layerName(b.layer()) + " do not touch in " +
           data_.physicsFile();
  }
  auto trigger = [](const platform::Collider* collider) { return collider->isTrigger(); };
  // One trigger on either side is enough: a solid box against an object with a solid box and a
  // trigger sphere passes, while two solid boxes fail.
  if (std::none_of(first.begin(), first.end(), trigger) && std::none_of(second.begin(), second.end(), trigger)) {
    return "neither has a trigger Collider (\"isTrigger\": true)";
  }
  return "";
}

// Each kind of actor is visited on its own, and one actor can give several problems, since the
// tests do not depend on each other. An enemy with no child, no way to end its spawn and no
// Collider is listed three times.
void ActorRules::checkShapes() {
  for (const Quorrel::ZibEnemy* enemy : data_.all<Quorrel::ZibEnemy>()) {
    const platform::GameObject& object = enemy->gameObject();
    if (object.transform().childCount() == 0) {
      problems_.push_back(data_.at(object, "/children",
                                   "an enemy needs a child object (its model): \"SetSpeed\" tells a boss by the "
                                   "\"Boss\" tag of the first child"));
    }
    if (!endsSpawning(object)) {
      problems_.push_back(data_.at(*enemy, "",
                                   "the enemy has no AnimationPlayer and no Animator state whose endMessage is "
                                   "\"EndSpawning\": it never ends its spawn and never walks"));
    }
    if (!hasCollider(object)) {
      problems_.push_back(data_.at(*enemy, "",
                                   "the enemy has no Collider on its own object: shots and its touch target never "
                                   "reach it"));
    }
  }
  for (const Quorrel::ZibItem* item : data_.all<Quorrel::ZibItem>()) {
    const platform::GameObject& object = item->gameObject();
    if (!endsSpawning(object)) {
      problems_.push_back(data_.at(*item, "",
                                   "the pickup has no AnimationPlayer and no Animator state whose endMessage is "
                                   "\"EndSpawning\": it never ends its spawn and never walks"));
    }
    if (!hasCollider(object)) {
      problems_.push_back(
          data_.at(*item, "", "the pickup has no Collider on its own object: it can never be collected"));
    }
  }
  for (const Quorrel::ZibShot* shot : data_.all<Quorrel::ZibShot>()) {
    if (!hasCollider(shot->gameObject())) {
      problems_.push_back(data_.at(*shot, "", "the shot has no Collider on its own object: it never hits anything"));
    }
  }
  for (const Quorrel::ZibTriggerFunction* zone : data_.all<Quorrel::ZibTriggerFunction>()) {
    if (!hasCollider(zone->gameObject())) {
      problems_.push_back(
          data_.at(*zone, "", "the trigger zone has no Collider on its own object: no contact ever reaches it"));
    }
  }
}

// The touch targets are checked even when the controller has no player. The other two checks need
// a ZibPlayer, for its shot list and for the object that must be able to die, so they are left out
// without a problem here.
void ActorRules::checkActorsOf(const Quorrel::ZibGameController& controller) {
  const Objects spawned = spawnedBy(controller);
  checkTouchTargets(controller, spawned);
  if (!controller.playerObject) return;
  const auto* shooter = controller.playerObject->getComponent<Quorrel::ZibPlayer>();
  if (shooter == nullptr) return;
  checkShots(*shooter, spawned);
  checkPlayerCanDie(controller, *controller.playerObject, spawned);
}

void ActorRules::checkTouchTargets(const Quorrel::ZibGameController& controller, const Objects& spawned) {
  const platform::GameObject& home = controller.gameObject();
  const LoadedData::File* scene = data_.fileOf(home);
  // The name serves the message alone; a controller that belongs to no file still has its actors
  // checked.
  const std::string sceneName = scene != nullptr ? scene->scene : std::string();
  for (const platform::GameObject* actor : spawned) {
    // The behaviour found here is the one the problem is reported on, so it has to be chosen in
    // the same order as in touchTag, or the message would point at a component whose tag was not
    // read.
    const platform::Component* behaviour = actor->getComponent<Quorrel::ZibEnemy>();
    if (behaviour == nullptr) behaviour = actor->getComponent<Quorrel::ZibItem>();
    if (behaviour == nullptr || !hasCollider(*actor)) continue;
    const std::string& tag = touchTag(*actor);
    Objects targets;
    // Objects with the right tag but no Collider are dropped here, so that "nothing to touch" and
    // "cannot touch" give different messages.
    for (const platform::GameObject* target : tags_.find(tag, home, false)) {
      if (hasCollider(*target)) targets.push_back(target);
    }
    if (targets.empty()) {
      problems_.push_back(data_.at(*behaviour, "touchTargetTag",
                                   "no object of " + inQuotes(sceneName) + " with a Collider is tagged " +
                                       inQuotes(tag) + ": " + inQuotes(actor->name()) + " never touches its target"));
      continue;
    }
    std::string why;
    bool touches = false;
    for (const platform::GameObject* target : targets) {
      // One reachable target is enough. The reason is kept from the first target only, and it is
      // used only when no target could be touched, in which case every problem was non-empty and
      // the first one is a real reason.
      std::string problem = contactProblem(*actor, *target);
      if (problem.empty()) touches = true;
      if (why.empty()) why = inQuotes(target->name()) + ": " + problem;
    }
    if (!touches) {
      problems_.push_back(
          data_.at(*behaviour, "touchTargetTag", inQuotes(actor->name()) + " can never touch its target " + why));
    }
  }
}

// Each filled slot of the player's shot list is tested against two groups with opposite aims: the
// player's own object tree, which the shot must miss, and the spawned enemies, which it must be
// able to hit.
void ActorRules::checkShots(const Quorrel::ZibPlayer& shooter, const Objects& spawned) {
  const platform::GameObject& player = shooter.gameObject();
  Objects playerParts;
  collectTree(player, playerParts);
  for (std::size_t i = 0; i < shooter.shotObjects.size(); ++i) {
    const platform::TemplateRef& reference = shooter.shotObjects[i];
    if (!reference) continue;
    const platform::GameObject& shot = *reference.root;
    // The path names the slot as the data has it, counted from 0, so the third template is
    // shotObjects/2. Empty slots are skipped but still counted, which keeps the numbers right.
    const std::string field = "shotObjects/" + std::to_string(i);
    if (shot.getComponent<Quorrel::ZibShot>() == nullptr) {
      problems_.push_back(
          data_.at(shooter, field,
                   "the shot template " + inQuotes(reference.name) + " has no ZibShot: it never damages anything"));
    }
    if (shot.getComponent<platform::RigidBody>() == nullptr) {
      problems_.push_back(data_.at(shooter, field,
                                   "the shot template " + inQuotes(reference.name) +
                                       " has no RigidBody: the player cannot send it down the lanes"));
    }
    // Without a Collider every enemy below would be reported with the same reason.
    if (!hasCollider(shot)) continue;
    for (const platform::GameObject* part : playerParts) {
      // Here an empty answer from contactProblem is the bad case, as it means that shot and player
      // can touch. The whole tree is searched because a child with a Collider and a layer of its
      // own can be hit even if the player's root cannot.
      if (!hasCollider(*part) || !contactProblem(shot, *part).empty()) continue;
      problems_.push_back(data_.at(shot, "/layer",
                                   "the shot " + inQuotes(reference.name) + " can touch the player " +
                                       inQuotes(player.name()) + " who fires it (layers " + layerName(shot.layer()) +
                                       " and " + layerName(part->layer()) + " touch in " + data_.physicsFile() +
                                       "): it would end at the muzzle"));
      // One part is enough to show the clash; the enemies below are each reported, since each may
      // have a different cause.
      break;
    }
    for (const platform::GameObject* enemy : spawned) {
      // Spawned pickups are passed over: a shot that cannot hit them is no problem.
      if (enemy->getComponent<Quorrel::ZibEnemy>() == nullptr || !hasCollider(*enemy)) continue;
      std::string problem = contactProblem(shot, *enemy);
      if (problem.empty()) continue;
      problems_.push_back(data_.at(shooter, field,
                                   "the shot " + inQuotes(reference.name) + " can never hit the enemy " +
                                       inQuotes(enemy->name()) + ": " + problem));
    }
  }
}

void ActorRules::checkPlayerCanDie(const Quorrel::ZibGameController& controller, const platform::GameObject& player,
                                   const Objects& spawned) {
  // The run is lost only by designer data: something must send "Die" to the player.
  bool killed = false;
  // With a player tagged "Player", an actor counts in two ways: its touchTargetTag is "Player" and
  // a "Die" entry aims at the touch target, or a "Die" entry aims at "Player" directly, whatever
  // the actor itself touches. Only the data is read here; whether the contact can happen is the
  // business of checkTouchTargets and checkZones.
  for (const platform::GameObject* actor : spawned) {
    const auto* functions = touchFunctions(*actor);
    if (functions == nullptr) continue;
    killed = killed || (touchTag(*actor) == player.tag() && sendsDie(*functions, TouchFunction::kTouchTarget)) ||
             sendsDie(*functions, player.tag());
  }
  killed = killed || canDie(player);
  if (!killed) {
    problems_.push_back(data_.at(controller, "playerObject",
                                 "nothing can kill the player " + inQuotes(player.name()) +
                                     ": no spawned enemy or trigger zone has a touch function \"Die\" that reaches it "
                                     "(targetTag \"TouchTarget\" with touchTargetTag " +
                                     inQuotes(player.tag()) + "), so a run is never lost"));
  }
}

// Zones are taken from all the loaded data, not just the controller's scene. They count in the
// same two ways as spawned actors, except that a zone has a list of touch tags, and in a third: a
// zone on the player's own object whose "Die" entry aims at itself.
bool ActorRules::canDie(const platform::GameObject& player) const {
  for (const Quorrel::ZibTriggerFunction* zone : data_.all<Quorrel::ZibTriggerFunction>()) {
    const auto& tags = zone->touchTargetTags;
    const bool touchesPlayer = std::find(tags.begin(), tags.end(), player.tag()) != tags.end();
    if ((touchesPlayer && sendsDie(zone->touchFunctions, TouchFunction::kTouchTarget)) ||
        sendsDie(zone->touchFunctions, player.tag()) ||
        (&zone->gameObject() == &player && sendsDie(zone->touchFunctions, TouchFunction::kSelfTarget))) {
      return true;
    }
  }
  return false;
}

// Each tag of a zone is judged alone, so a zone that works for one tag is still reported for
// another that it can never meet.
void ActorRules::checkZones() {
  for (const Quorrel::ZibTriggerFunction* zone : data_.all<Quorrel::ZibTriggerFunction>()) {
    const platform::GameObject& object = zone->gameObject();
    if (!hasCollider(object)) continue;
    for (std::size_t k = 0; k < zone->touchTargetTags.size(); ++k) {
      const std::string& tag = zone->touchTargetTags[k];
      const std::string field = "touchTargetTags/" + std::to_string(k);
      std::string why;
      bool any = false;
      bool touches = false;
      for (const platform::GameObject* target : tags_.find(tag, object, true)) {
        // A zone that carries the tag it waits for would otherwise find itself and seem to have a
        // target.
        if (target == &object || !hasCollider(*target)) continue;
        any = true;
        std::string problem = contactProblem(object, *target);
        if (problem.empty()) {
          touches = true;
          break;
        }
        // The first target's reason stands for all of them; it is shown only if the loop ends
        // without finding one that can be touched.
        if (why.empty()) why = inQuotes(target->name()) + ": " + problem;
      }
      if (!any) {
        problems_.push_back(data_.at(
            *zone, field, "nothing with a Collider is tagged " + inQuotes(tag) + ": the zone never fires for it"));
      } else if (!touches) {
        problems_.push_back(data_.at(*zone, field, "the zone can never touch " + why));
      }
    }
  }
}
