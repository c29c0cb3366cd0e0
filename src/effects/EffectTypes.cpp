/*
 * Registers the effect behaviours of two namespaces in the registry the caller passes in, one add
 * per class.
 */
#include "effects/EffectTypes.hpp"

#include "effects/ZibExplodeGibs.hpp"
#include "effects/ZibGlobalMusic.hpp"
#include "effects/ZibHealthBar.hpp"
#include "effects/ZibIdleAnimation.hpp"
#include "effects/ZibLookAt.hpp"
#include "effects/ZibPlaySound.hpp"
#include "effects/ZibRandomizeTransform.hpp"
#include "effects/ZibRemoveAfterTime.hpp"
#include "effects/ZibShakeCamera.hpp"

// Each class is a template argument, so its header has to be included above; an effect left off
// this list is not registered here.
void registerEffectTypes(platform::TypeRegistry& types) {
  types.add<Varnok::ZibShakeCamera>();
  types.add<Quorrel::ZibIdleAnimation>();
  types.add<Quorrel::ZibPlaySound>();
  types.add<Quorrel::ZibGlobalMusic>();
  types.add<Quorrel::ZibLookAt>();
  types.add<Quorrel::ZibRandomizeTransform>();
  types.add<Quorrel::ZibExplodeGibs>();
  types.add<Quorrel::ZibRemoveAfterTime>();
  types.add<Quorrel::ZibHealthBar>();
}
