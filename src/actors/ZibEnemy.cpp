/*
 * Drives one enemy from spawn to removal. start registers the clips and launches PlayAnimation,
 * which clears isSpawning after the spawn clip's time; until then update leaves the enemy in
 * place. Messages and trigger contacts change its health, speed or clip, and health at zero or
 * below leads through Die to the kill report and removal. speedMultiplier is shared by all
 * enemies, while dead_ belongs to each one.
 */
#include "actors/ZibEnemy.hpp"

#include "actors/ActorSupport.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Text.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"

namespace Quorrel {

namespace {

// A boss is recognised by the tag of its enemy's first child, not by `isBoos`.
constexpr const char* kBossTag = "Boss";
// Bosses never walk faster than this, whatever the level asks.
constexpr float kBossSpeedCap = 2.0f;

}  // namespace

// The description is built on the first call and reused. Messages reach the methods through the
// strings given here, so changing a string breaks senders that use the old name even though the
// code still compiles.
const platform::TypeInfo& ZibEnemy::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibEnemy>("ZibEnemy")
                                             .state("thisTransform", &ZibEnemy::thisTransform)
                                             .state("GameController", &ZibEnemy::GameController)
                                             .field("health", &ZibEnemy::health)
                                             .state("healthMax", &ZibEnemy::healthMax)
                                             .field("isBoos", &ZibEnemy::isBoos)
                                             .field("hurtTime", &ZibEnemy::hurtTime)
                                             .state("isHurt", &ZibEnemy::isHurt)
                                             .field("deathEffect", &ZibEnemy::deathEffect)
                                             .field("lowHealthEffect", &ZibEnemy::lowHealthEffect)
                                             .field("moveSpeed", &ZibEnemy::moveSpeed)
                                             .field("touchTargetTag", &ZibEnemy::touchTargetTag)
                                             .field("touchFunctions", &ZibEnemy::touchFunctions)
                                             .field("spawnAnimation", &ZibEnemy::spawnAnimation)
                                             .field("hurtAnimation", &ZibEnemy::hurtAnimation)
                                             .field("moveAnimation", &ZibEnemy::moveAnimation)
                                             .field("attackAnimation", &ZibEnemy::attackAnimation)
                                             .field("soundHitTarget", &ZibEnemy::soundHitTarget)
                                             .field("soundHurt", &ZibEnemy::soundHurt)
                                             .field("soundSourceTag", &ZibEnemy::soundSourceTag)
                                             .state("soundSource", &ZibEnemy::soundSource)
                                             .state("isSpawning", &ZibEnemy::isSpawning)
                                             .message("EndSpawning", &ZibEnemy::EndSpawning)
                                             .message("SetSpeed", &ZibEnemy::SetSpeed)
                                             .message("SetSpeedMultiplier", &ZibEnemy::SetSpeedMultiplier)
                                             .message("ChangeHealth", &ZibEnemy::ChangeHealth)
                                             .message("Die", &ZibEnemy::Die);
  return info;
}

void ZibEnemy::start() {
  log().info("shot enemy start is clicked");
  thisTransform = &transform();
  GameController = findWithTag(kGameControllerTag);
  // Assigned only when an object carries the tag; otherwise soundSource keeps its earlier value,
  // and playOnce stays silent if that is unset.
  if (platform::GameObject* source = findWithTag(soundSourceTag)) soundSource = source;
  if (auto* player = gameObject().getComponent<platform::AnimationPlayer>()) {
    registerClip(*player, spawnAnimation);
    registerClip(*player, hurtAnimation);
    registerClip(*player, moveAnimation);
    registerClip(*player, attackAnimation);
  }
  // Takes whatever health holds at scene start as the full amount. Before this line healthMax is
  // 0, so the low-health test in ChangeHealth compares against 0.
  healthMax = health;
  // Comes after the registrations because the routine plays its clips by name.
  startRoutine(PlayAnimation(spawnAnimation, moveAnimation), "PlayAnimation");
}

void ZibEnemy::update() {
  if (isSpawning) return;
  // Scaling by deltaTime makes the walk independent of the frame rate: moveSpeed 2, multiplier 1.5
  // and a 0.02 s frame give a step of 0.06.
  transform().translate(transform().forward() * (moveSpeed * speedMultiplier * deltaTime()));
}

void ZibEnemy::onTriggerEnter(platform::Collider& other) {
  platform::GameObject& touching = other.gameObject();
  if (!touching.compareTag(touchTargetTag)) return;
  // A touch function may lead back to this enemy's own Die. The object lasts until the end of the
  // frame, so the steps below can still use it.
  Types::dispatchTouchFunctions(*this, touching, touchFunctions);
  startRoutine(PlayAnimation(attackAnimation, moveAnimation), "PlayAnimation");
  playOnce(soundSource, soundHitTarget);
}

void ZibEnemy::EndSpawning() { isSpawning = false; }

void ZibEnemy::SetSpeed(float setValue) {
  platform::Transform* firstChild = transform().child(0);
  bool boss = firstChild != nullptr && firstChild->gameObject().compareTag(kBossTag);
  // A boss asked for 3.5 gets 2, one asked for 1.5 keeps 1.5, and an enemy without the boss child
  // takes 3.5 as given. The cap applies to moveSpeed alone; update still multiplies it by
  // speedMultiplier.
  moveSpeed = boss && setValue >= kBossSpeedCap ? kBossSpeedCap : setValue;
  updateClipSpeed();
}

void ZibEnemy::SetSpeedMultiplier(float setValue) {
  speedMultiplier = setValue;
  // Only this enemy's clip follows; the others keep the clip speed they had, though all walk at the new
  // multiplier from their next frame step.
  updateClipSpeed();
}

// Clip speed is 1 at a standstill and grows by 0.2 per unit of walking speed: moveSpeed 2 with
// multiplier 1 gives 1.4. It must be recomputed whenever either factor changes, which is why both
// setters end here.
void ZibEnemy::updateClipSpeed() {
  // The move clip is normally not registered yet when "SetSpeed" arrives from the spawner.
  setWalkClipSpeed(gameObject(), moveAnimation, moveSpeed * 0.2f * speedMultiplier + 1.0f);
}

platform::Routine ZibEnemy::ChangeHealth(float changeValue) {
  log().info("shot dammange changeValue " + platform::toText(changeValue) + " previous health " +
             platform::toText(health));
  // Negative values hurt and positive ones heal. Nothing clamps the sum, so a heal can lift health
  // above healthMax.
  health += changeValue;
  log().info("shot dammange changeValue " + platform::toText(changeValue) + " after health " +
             platform::toText(health));
  // With healthMax 10 the effect comes on at health 2 or less. A later heal does not switch it off
  // here.
  if (lowHealthEffect && health <= healthMax * 0.2f) lowHealthEffect->gameObject().setActive(true);
  if (health <= 0.0f) Die();
  // A heal (or a hit of 0) plays nothing. A lethal hit still plays the hurt clip and sound in its last frame;
  // the wait below then never ends, because the enemy is removed at the end of the frame.
  if (!(changeValue < 0.0f)) co_return;
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player != nullptr && hurtAnimation) player->crossFade(hurtAnimation->name());
  playOnce(soundSource, soundHurt);
  // Only this routine pauses; update does not look at it, so a hurt enemy keeps walking.
  co_await platform::wait(hurtTime);
  if (player != nullptr && moveAnimation) player->crossFade(moveAnimation->name());
}

void ZibEnemy::Die() {
  if (dead_) return;
  // Set before the report, because messages are delivered at once: a receiver that answers with
  // "Die" must find the flag already up, or the kill would count twice.
  dead_ = true;
  log().info("shot damange game die enemy ");
  // The effect takes the enemy's position but a fixed rotation, not the way the enemy faces.
  if (deathEffect) instantiate(deathEffect, transform().position(), platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  reportKill(*this);
  destroy(gameObject());
}

// The clips are passed by value because the coroutine reads them again after its wait, when the
// caller's arguments may be gone; reference parameters could dangle.
platform::Routine ZibEnemy::PlayAnimation(platform::AssetRef<platform::AnimationClip> firstAnimation,
                                          platform::AssetRef<platform::AnimationClip> defaultAnimation) {
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player == nullptr) co_return;
  co_await platform::wait(startClip(*player, firstAnimation));
  // The attack routine shares this code. With an attack clip different from the spawn clip it
  // fails this test, so a contact during the spawn does not start the walk early.
  if (isSpawning && firstAnimation == spawnAnimation) isSpawning = false;
  settleOnClip(*player, defaultAnimation);
}

}  // namespace Quorrel
