/*
 * Acts once, in start(), by optionally marking the object as kept between scenes and then handing
 * the countdown to destroy(), so it needs no update() or timer of its own.
 */
#include "effects/ZibRemoveAfterTime.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibRemoveAfterTime::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibRemoveAfterTime>("ZibRemoveAfterTime")
                                             .field("removeAfterTime", &ZibRemoveAfterTime::removeAfterTime)
                                             .field("keepBetweenScenes", &ZibRemoveAfterTime::keepBetweenScenes);
  return info;
}

void ZibRemoveAfterTime::start() {
  if (keepBetweenScenes) registry().keepBetweenScenes(gameObject());
  // The only use of removeAfterTime, read once at scene start.
  destroy(gameObject(), removeAfterTime);
}

}  // namespace Quorrel
