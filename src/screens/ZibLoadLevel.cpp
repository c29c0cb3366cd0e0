/*
 * Buttons reach the public operations, which either load a scene directly or start a routine that
 * waits first. In the delayed cases the transition plays while the routine is waiting, so
 * loadDelay is the time the player has to see and hear it. start() has to settle the sound source
 * beforehand, since playTransition does not search for one.
 */
#include "screens/ZibLoadLevel.hpp"

#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SystemServices.hpp"
#include "screens/PublicConstString.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibLoadLevel::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibLoadLevel>("ZibLoadLevel")
                                             .field("loadDelay", &ZibLoadLevel::loadDelay)
                                             .field("urlName", &ZibLoadLevel::urlName)
                                             .field("levelName", &ZibLoadLevel::levelName)
                                             .field("transitionEffect", &ZibLoadLevel::transitionEffect)
                                             .field("soundLoad", &ZibLoadLevel::soundLoad)
                                             .field("soundSourceTag", &ZibLoadLevel::soundSourceTag)
                                             .field("soundSource", &ZibLoadLevel::soundSource)
                                             .message("LoadURL", &ZibLoadLevel::LoadURL)
                                             .message("LoadLevel", &ZibLoadLevel::LoadLevel)
                                             .message("RestartLevel", &ZibLoadLevel::RestartLevel)
                                             .message("ExecuteLoadURL", &ZibLoadLevel::ExecuteLoadURL)
                                             .message("ExecuteLoadLevel", &ZibLoadLevel::ExecuteLoadLevel)
                                             .message("ExecuteRestartLevel", &ZibLoadLevel::ExecuteRestartLevel);
  return info;
}

void ZibLoadLevel::start() {
  // A designer-set source stays in use; an empty tag names no object.
  if (!soundSource && !soundSourceTag.empty()) {
    // The source is assigned only when the tag is found; otherwise it stays empty and
    // playTransition leaves out the sound.
    if (platform::GameObject* found = findWithTag(soundSourceTag)) soundSource = found;
  }
}

void ZibLoadLevel::LoadURL() {
  // The routine is named by a string, so renaming the method means changing this text and the
  // entry in typeInfo as well.
  startRoutine("ExecuteLoadURL");
  playTransition();
}

// Neither loadDelay nor levelName plays a part here, as no routine is involved.
void ZibLoadLevel::LoadLevel() {
  registry().clock().setTimeScale(1.0f);
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
  // The load happens at the end of the frame, so the effect and the sound still belong to this scene.
  playTransition();
}

void ZibLoadLevel::RestartLevel() {
  startRoutine("ExecuteRestartLevel");
  playTransition();
}

platform::Routine ZibLoadLevel::ExecuteLoadURL() {
  // Before the wait, so that a paused game (time scale 0) still gets there.
  registry().clock().setTimeScale(1.0f);
  // With the default loadDelay of 1, the address opens one second of game time after the button
  // press.
  co_await platform::wait(loadDelay);
  if (auto* system = registry().service<platform::SystemServices>()) system->openAddress(urlName);
}

platform::Routine ZibLoadLevel::ExecuteLoadLevel() {
  registry().clock().setTimeScale(1.0f);
  co_await platform::wait(loadDelay);
  platform::World::of(*this).loadScene(levelName);
}

platform::Routine ZibLoadLevel::ExecuteRestartLevel() {
  // The wait runs on game time, so at scale 0 it would never end and the reload would not come.
  registry().clock().setTimeScale(1.0f);
  co_await platform::wait(loadDelay);
  platform::World& world = platform::World::of(*this);
  // The name is asked of the world rather than stored in a field, so the same component restarts
  // whichever scene it is placed in.
  world.loadScene(world.sceneName());
}

// Effect and sound are independent: either can be absent without stopping the other. A sound
// source that has no audio player is passed over silently.
void ZibLoadLevel::playTransition() {
  if (transitionEffect) instantiate(transitionEffect);
  if (soundSource && soundLoad) {
    if (auto* player = soundSource->getComponent<platform::AudioPlayer>()) player->playOneShot(soundLoad);
  }
}

}  // namespace Quorrel
