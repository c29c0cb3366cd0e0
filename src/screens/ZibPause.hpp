#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Freezes game time (time scale 0), at scene start when `pauseOnStart` is set and whenever Pause is
// called, and restores it with Resume.
//
// Contract: Pause remembers the time scale in force unless it is already 0, so a second Pause while paused
// keeps the earlier value and Resume returns to the scale from before the first pause.
class ZibPause final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  // The time scale Resume restores.
  float prevTimeScale = 1.0f;
  bool pauseOnStart = true;

  void start() override;

  void Pause();
  void Resume();
};

}  // namespace Quorrel
