#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Destroys its object `removeAfterTime` seconds of scaled game time after its scene start (0 or less: at
// the end of that frame). With `keepBetweenScenes` the object survives scene loads until then, so an effect
// that outlives its scene still ends on time.
//
// Contract: the lifetime is scaled time, so it does not run down while the time scale is 0.
class ZibRemoveAfterTime final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  float removeAfterTime = 0.1f;
  bool keepBetweenScenes = false;

  void start() override;
};

}  // namespace Quorrel
