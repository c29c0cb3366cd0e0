#include "effects/ZibPlaySound.hpp"

#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibPlaySound::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibPlaySound>("ZibPlaySound")
                                             .field("sound", &ZibPlaySound::sound)
                                             .field("playOnStart", &ZibPlaySound::playOnStart)
                                             .field("playDelay", &ZibPlaySound::playDelay)
                                             .field("soundSourceTag", &ZibPlaySound::soundSourceTag)
                                             .field("pitchRange", &ZibPlaySound::pitchRange)
                                             .message("PlaySound", &ZibPlaySound::PlaySound);
  return info;
}

void ZibPlaySound::start() {
  if (playOnStart) startRoutine("PlaySound");
}

platform::Routine ZibPlaySound::PlaySound() {
  if (soundSourceTag.empty() || !sound) co_return;
  // Without a delay the sound plays in this very step, not a frame later.
  if (playDelay > 0.0f) co_await platform::wait(playDelay);
  // The source is looked up after the wait: it is whichever object carries the tag by then. Setting the
  // pitch and playing happen in one step, so one lookup serves both.
  platform::GameObject* source = findWithTag(soundSourceTag);
  platform::AudioPlayer* player = source != nullptr ? source->getComponent<platform::AudioPlayer>() : nullptr;
  if (player == nullptr) {
    log().warning("ZibPlaySound on \"" + gameObject().name() + "\": no object tagged \"" + soundSourceTag +
                  "\" with an AudioPlayer to play \"" + sound.name + "\"");
    co_return;
  }
  player->setPitch(random().range(pitchRange.x, pitchRange.y));
  player->playOneShot(*sound);
}

}  // namespace Quorrel
