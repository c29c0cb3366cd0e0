/*
 * Pause and Resume share prevTimeScale, which Pause fills and Resume writes back to the clock.
 */
#include "screens/ZibPause.hpp"

#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibPause::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibPause>("ZibPause")
                                             .state("prevTimeScale", &ZibPause::prevTimeScale)
                                             .field("pauseOnStart", &ZibPause::pauseOnStart)
                                             .message("Pause", &ZibPause::Pause)
                                             .message("Resume", &ZibPause::Resume);
  return info;
}

void ZibPause::start() {
  if (pauseOnStart) Pause();
}

void ZibPause::Pause() {
  platform::Clock& clock = registry().clock();
  // At scale 0.5 the first Pause stores 0.5; a second one sees 0 and stores nothing, so Resume
  // still gives 0.5.
  if (clock.timeScale() != 0.0f) prevTimeScale = clock.timeScale();
  clock.setTimeScale(0.0f);
}

// Without an earlier Pause this sets the field's initial value, 1.
void ZibPause::Resume() { registry().clock().setTimeScale(prevTimeScale); }

}  // namespace Quorrel
