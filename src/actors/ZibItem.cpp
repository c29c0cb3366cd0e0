/*
 * Runs a pickup from spawn to collection. start registers the clips and launches PlayAnimation,
 * update moves the object once isSpawning is cleared, and a contact with the right tag goes
 * through the touch functions to Die. Die can also arrive as a message, so collected_ lets only
 * the first call clone the effect, report and remove the object.
 */
#include "actors/ZibItem.hpp"

#include "actors/ActorSupport.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibItem::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibItem>("ZibItem")
                                             .state("thisTransform", &ZibItem::thisTransform)
                                             .state("GameController", &ZibItem::GameController)
                                             .field("pickupEffect", &ZibItem::pickupEffect)
                                             .field("moveSpeed", &ZibItem::moveSpeed)
                                             .field("touchTargetTag", &ZibItem::touchTargetTag)
                                             .field("touchFunctions", &ZibItem::touchFunctions)
                                             .field("spawnAnimation", &ZibItem::spawnAnimation)
                                             .field("moveAnimation", &ZibItem::moveAnimation)
                                             .field("soundHitTarget", &ZibItem::soundHitTarget)
                                             .field("soundSourceTag", &ZibItem::soundSourceTag)
                                             .state("soundSource", &ZibItem::soundSource)
                                             .state("isSpawning", &ZibItem::isSpawning)
                                             .message("EndSpawning", &ZibItem::EndSpawning)
                                             .message("SetSpeed", &ZibItem::SetSpeed)
                                             .message("ChangeHealth", &ZibItem::ChangeHealth)
                                             .message("Die", &ZibItem::Die);
  return info;
}

void ZibItem::start() {
  thisTransform = &transform();
  GameController = findWithTag(kGameControllerTag);
  if (platform::GameObject* source = findWithTag(soundSourceTag)) soundSource = source;
  if (auto* player = gameObject().getComponent<platform::AnimationPlayer>()) {
    registerClip(*player, spawnAnimation);
    registerClip(*player, moveAnimation);
  }
  // The routine looks its clips up by name, so it has to start after they are registered.
  startRoutine(PlayAnimation(spawnAnimation, moveAnimation), "PlayAnimation");
}

void ZibItem::update() {
  if (isSpawning) return;
  // moveSpeed is a distance per second: at 3, a 0.02 s frame moves the pickup by 0.06.
  transform().translate(transform().forward() * (moveSpeed * deltaTime()));
}

void ZibItem::onTriggerEnter(platform::Collider& other) {
  platform::GameObject& touching = other.gameObject();
  if (!touching.compareTag(touchTargetTag)) return;
  // The touch functions act before the collection messages: a "KillAll" or "Freeze" they send reaches the
  // controller before this pickup's own kill does.
  Types::dispatchTouchFunctions(*this, touching, touchFunctions);
  Die();
  // The object still exists here; its removal takes effect at the end of the frame.
  playOnce(soundSource, soundHitTarget);
}

void ZibItem::EndSpawning() { isSpawning = false; }

void ZibItem::SetSpeed(float setValue) {
  // No boss cap and no shared multiplier for pickups.
  moveSpeed = setValue;
  // Speed 5 gives clip speed 2, and speed 0 gives 1. This runs only when the speed is set, so
  // writing moveSpeed directly would leave the clip at its old rate.
  setWalkClipSpeed(gameObject(), moveAnimation, moveSpeed * 0.2f + 1.0f);
}

// The co_await also makes this body a coroutine; without it or a co_return, the function would
// have to return a Routine object itself.
platform::Routine ZibItem::ChangeHealth(float /*changeValue*/) { co_await platform::wait(0.1); }

void ZibItem::Die() {
  if (collected_) return;
  // Raised before any message goes out, so a "Die" sent back while the report is being delivered
  // ends at the check above.
  collected_ = true;
  if (pickupEffect) instantiate(pickupEffect, transform().position(), platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The report carries this object's transform, so it is sent before the removal is requested.
  reportKill(*this);
  destroy(gameObject());
}

// Clips come by value so that the coroutine's own copies are still there after the wait.
platform::Routine ZibItem::PlayAnimation(platform::AssetRef<platform::AnimationClip> firstAnimation,
                                         platform::AssetRef<platform::AnimationClip> defaultAnimation) {
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player == nullptr) co_return;
  co_await platform::wait(startClip(*player, firstAnimation));
  // "EndSpawning" may have cleared the flag during the wait. The pickup is then already walking,
  // and the routine still goes on to the move clip.
  if (isSpawning && firstAnimation == spawnAnimation) isSpawning = false;
  settleOnClip(*player, defaultAnimation);
}

}  // namespace Quorrel
