/*
 * Loss of focus passes through three tests, namely game time, the tagged object and the
 * controller's own flags, before the pause message is sent.
 */
#include "screens/PauseOnFocusLoss.hpp"

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"

const platform::TypeInfo& PauseOnFocusLoss::typeInfo() {
  static const platform::TypeInfo info =
      platform::describe<PauseOnFocusLoss>("PauseOnFocusLoss").field("controllerTag", &PauseOnFocusLoss::controllerTag);
  return info;
}

void PauseOnFocusLoss::onApplicationFocus(bool focused) {
  if (focused) return;
  if (registry().clock().timeScale() == 0.0f) return;
  platform::GameObject* target = findWithTag(controllerTag);
  if (target == nullptr) return;
  // A tagged object without this controller component still gets the message; only the flag tests
  // are left out.
  if (const auto* controller = target->getComponent<Quorrel::ZibGameController>()) {
    if (controller->isPaused || controller->isGameOver) return;
  }
  platform::send(*target, "Pause", std::int32_t{1}, platform::Receiver::Required);
}
