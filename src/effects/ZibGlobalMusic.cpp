#include "effects/ZibGlobalMusic.hpp"

#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibGlobalMusic::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibGlobalMusic>("ZibGlobalMusic")
                                             .field("musicTag", &ZibGlobalMusic::musicTag)
                                             .state("instanceTime", &ZibGlobalMusic::instanceTime);
  return info;
}

void ZibGlobalMusic::awake() {
  // An object that carries the tag without this behaviour is not a music object: it is passed over and
  // does not count, so a stray tag cannot make the one real music object remove itself.
  std::vector<const ZibGlobalMusic*> found;
  for (platform::GameObject* object : registry().findAllWithTag(musicTag)) {
    if (const auto* music = object->getComponent<ZibGlobalMusic>()) {
      found.push_back(music);
    } else {
      log().warning("ZibGlobalMusic on \"" + gameObject().name() + "\": \"" + object->name() + "\" has the tag \"" +
                    musicTag + "\" but no ZibGlobalMusic");
    }
  }
  if (found.size() < 2) return;
  for (const ZibGlobalMusic* music : found) {
    // The removal waits for the end of the frame, so the loop goes on to its end (destroying twice is
    // harmless).
    if (music->instanceTime <= 0.0f) destroy(gameObject());
  }
}

void ZibGlobalMusic::start() { registry().keepBetweenScenes(gameObject()); }

}  // namespace Quorrel
