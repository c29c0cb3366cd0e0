#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

// Pauses a run when the application loses the focus during play (the player switched to another window, a
// phone went to the background), exactly as the pause button would: it sends "Pause" with 1 (true: show the
// pause menu) to the object tagged `controllerTag`, receiver required. The pause menu then waits for the
// player instead of the run going on unseen.
//
// Contract:
// - Only during play: nothing is sent while game time stands still (time scale 0: paused already, or a
//   screen that froze the game) or while the controller found on that object says it is paused or its run
//   is over (ZibGameController's isPaused and isGameOver).
// - Nothing is sent while no active object has the tag.
// - Regaining the focus sends nothing: unpausing is the player's choice.
class PauseOnFocusLoss final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string controllerTag = "GameController";

  void onApplicationFocus(bool focused) override;
};
