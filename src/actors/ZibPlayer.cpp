#include "actors/ZibPlayer.hpp"

#include "actors/ActorSupport.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Text.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/RigidBody.hpp"

namespace Quorrel {

namespace {

// The controller's game-over routine waits this long before it opens the game-over screen.
constexpr float kGameOverDelay = 1.5f;

}  // namespace

const platform::TypeInfo& ZibPlayer::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibPlayer>("ZibPlayer")
                                             .state("thisTransform", &ZibPlayer::thisTransform)
                                             .field("shotObjects", &ZibPlayer::shotObjects)
                                             .field("shotSource", &ZibPlayer::shotSource)
                                             .field("shootEffect", &ZibPlayer::shootEffect)
                                             .field("shotSpeed", &ZibPlayer::shotSpeed)
                                             .field("shootRate", &ZibPlayer::shootRate)
                                             .state("shootRateCount", &ZibPlayer::shootRateCount)
                                             .state("isDead", &ZibPlayer::isDead)
                                             .field("deathEffect", &ZibPlayer::deathEffect)
                                             .field("spawnAnimation", &ZibPlayer::spawnAnimation)
                                             .field("idleAnimation", &ZibPlayer::idleAnimation)
                                             .field("dieAnimation", &ZibPlayer::dieAnimation)
                                             .field("soundDie", &ZibPlayer::soundDie)
                                             .field("soundShoot", &ZibPlayer::soundShoot)
                                             .field("soundSourceTag", &ZibPlayer::soundSourceTag)
                                             .state("soundSource", &ZibPlayer::soundSource)
                                             .field("pitchRange", &ZibPlayer::pitchRange)
                                             .message("Shoot", &ZibPlayer::Shoot)
                                             .message("Die", &ZibPlayer::Die)
                                             .message("DestroyPlayer", &ZibPlayer::DestroyPlayer);
  return info;
}

void ZibPlayer::start() {
  thisTransform = &transform();
  if (auto* player = gameObject().getComponent<platform::AnimationPlayer>()) {
    registerClip(*player, spawnAnimation);
    registerClip(*player, idleAnimation);
    registerClip(*player, dieAnimation);
  }
  if (platform::GameObject* source = findWithTag(soundSourceTag)) soundSource = source;
}

void ZibPlayer::update() {
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player != nullptr && !player->isPlaying() && idleAnimation) player->play(idleAnimation->name());
  // Counted in whole frames: the counter stops once it reaches the rate, and may pass it by one frame.
  if (shootRateCount < shootRate) shootRateCount += deltaTime();
}

void ZibPlayer::Shoot(std::int32_t shotType) {
  if (isDead) return;
  if (shootRateCount < shootRate) return;
  // A type that names no template fires nothing, and leaves the rate counter alone so the next valid shot
  // is not held back.
  if (shotType < 0 || static_cast<std::size_t>(shotType) >= shotObjects.size() || !shotObjects[shotType]) {
    log().warning("ZibPlayer on \"" + gameObject().name() + "\": no shot template for shot type " +
                  platform::toText(shotType) + " (" + platform::toText(shotObjects.size()) +
                  " in shotObjects), no shot fired");
    return;
  }
  shootRateCount = 0.0f;
  // The player's own position (`thisTransform`) when no muzzle is set.
  const platform::Vec3 muzzle = shotSource ? shotSource->position() : transform().position();
  // The shot keeps its template's rotation; only its position moves to the muzzle.
  platform::GameObject& shot = instantiate(shotObjects[shotType]);
  shot.transform().setPosition(muzzle);
  if (shootEffect) {
    platform::GameObject& effect = instantiate(shootEffect);
    effect.transform().setPosition(muzzle);
  } else {
    log().warning("ZibPlayer on \"" + gameObject().name() + "\": no shootEffect set, shot fired without one");
  }
  // Straight down the lanes in world axes, whatever the template's rotation.
  if (auto* body = shot.getComponent<platform::RigidBody>()) body->setVelocity({0.0f, 0.0f, shotSpeed});
  if (soundSource && soundShoot) {
    if (auto* audio = soundSource->getComponent<platform::AudioPlayer>()) {
      // Left set on the shared audio player on purpose: later one-shots through it, the death sound included,
      // play at this pitch until someone sets it again.
      audio->setPitch(random().range(pitchRange.x, pitchRange.y));
      audio->playOneShot(*soundShoot);
    }
  }
}

platform::Routine ZibPlayer::Die() {
  if (isDead) co_return;
  isDead = true;
  // First, before any sound: the controller's routine takes its first step (the run is lost) inside this send.
  sendToController(*this, "GameOver", kGameOverDelay);
  playOnce(soundSource, soundDie);
  auto* player = gameObject().getComponent<platform::AnimationPlayer>();
  if (player != nullptr && dieAnimation) {
    player->play(dieAnimation->name());
    co_await platform::wait(dieAnimation->length());
    DestroyPlayer();
  }
  if (auto* animator = gameObject().getComponent<platform::Animator>()) animator->play("Die");
}

void ZibPlayer::DestroyPlayer() {
  if (deathEffect) instantiate(deathEffect, transform().position(), platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  destroy(gameObject());
}

}  // namespace Quorrel
