/*
 * Reports behaviours that name a sound but have nothing to play it through. check() visits the
 * behaviour types in turn, lets firstSound() reduce a behaviour's sounds to one name, and hands
 * that name with the source tag to checkSource(), which asks the tag index for objects and adds a
 * problem when none has an AudioPlayer. A behaviour yields at most one problem, however many
 * sounds it names. The data, the index and the problem list are held by reference and must outlive
 * the rules object.
 */
#include "validate/SoundSourceRules.hpp"

#include <algorithm>
#include <initializer_list>

#include "actors/ZibEnemy.hpp"
#include "actors/ZibItem.hpp"
#include "actors/ZibPlayer.hpp"
#include "actors/ZibShot.hpp"
#include "actors/ZibTriggerFunction.hpp"
#include "effects/ZibPlaySound.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "screens/ZibLoadLevel.hpp"

namespace {

using Sound = platform::AssetRef<platform::SoundClip>;

// The name of the first sound set among them, or "" when none is.
std::string firstSound(std::initializer_list<const Sound*> sounds) {
  for (const Sound* sound : sounds) {
    // The order of the list picks the name: a controller with no level-up sound but a game-over
    // sound is reported under the latter.
    if (*sound) return sound->name;
  }
  return "";
}

}  // namespace

SoundSourceRules::SoundSourceRules(const LoadedData& data, const TagIndex& tags,
                                   std::vector<platform::LoadError>& problems)
    : data_(data), tags_(tags), problems_(problems) {}

void SoundSourceRules::checkSource(const platform::Component& behaviour, const std::string& tag,
                                   const std::string& sound) {
  // No sound set means nothing to play, so even an empty or unknown tag is no problem.
  if (sound.empty()) return;
  // An empty tag skips the lookup and counts as having no source; false keeps template objects
  // from counting as one.
  const auto sources =
      tag.empty() ? std::vector<const platform::GameObject*>{} : tags_.find(tag, behaviour.gameObject(), false);
  // One player among the tagged objects is enough; with no objects any_of gives false, so a tag
  // nobody carries is reported too.
  const bool playable = std::any_of(sources.begin(), sources.end(), [](const platform::GameObject* source) {
    return source->getComponent<platform::AudioPlayer>() != nullptr;
  });
  if (playable) return;
  problems_.push_back(data_.at(behaviour, "soundSourceTag",
                               "no object tagged \"" + tag + "\" has an AudioPlayer to play \"" + sound +
                                   "\" through: the sound is never heard"));
}

void SoundSourceRules::check() {
  for (const auto* c : data_.all<Quorrel::ZibGameController>()) {
    checkSource(*c, c->soundSourceTag, firstSound({&c->soundLevelUp, &c->soundGameOver}));
  }
  for (const auto* e : data_.all<Quorrel::ZibEnemy>()) {
    checkSource(*e, e->soundSourceTag, firstSound({&e->soundHitTarget, &e->soundHurt}));
  }
  for (const auto* i : data_.all<Quorrel::ZibItem>()) {
    checkSource(*i, i->soundSourceTag, firstSound({&i->soundHitTarget}));
  }
  for (const auto* p : data_.all<Quorrel::ZibPlayer>()) {
    checkSource(*p, p->soundSourceTag, firstSound({&p->soundShoot, &p->soundDie}));
  }
  for (const auto* s : data_.all<Quorrel::ZibShot>()) {
    checkSource(*s, s->soundSourceTag, firstSound({&s->soundHit}));
  }
  for (const auto* z : data_.all<Quorrel::ZibTriggerFunction>()) {
    checkSource(*z, z->soundSourceTag, firstSound({&z->soundHit}));
  }
  for (const auto* p : data_.all<Quorrel::ZibPlaySound>()) {
    checkSource(*p, p->soundSourceTag, firstSound({&p->sound}));
  }
  for (const auto* l : data_.all<Quorrel::ZibLoadLevel>()) {
    // A loader may name its sound source directly.
    if (l->soundSource) {
      if (l->soundLoad && l->soundSource->getComponent<platform::AudioPlayer>() == nullptr) {
        problems_.push_back(data_.at(*l, "soundSource",
                                     "\"" + l->soundSource->name() + "\" has no AudioPlayer to play \"" +
                                         l->soundLoad.name + "\" through: the sound is never heard"));
      }
      // A source named directly settles the matter: the tag is not looked up, even when the named
      // object lacks a player.
      continue;
    }
    checkSource(*l, l->soundSourceTag, firstSound({&l->soundLoad}));
  }
}
