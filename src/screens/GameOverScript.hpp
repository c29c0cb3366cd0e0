#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/RichText.hpp"

// The game-over screen: a behaviour on its own interface panel in the game scene, inactive while the level
// is played. The controller's game-over routine opens it with Setup(). Its buttons restart the level
// through a rewarded video, restart it by spending one stored diamond, or leave for the menu; each ends with
// a scene load.
//
// Contract: pointsText and ZibGameController::Instance must be present when the screen is used; the screen
// tests neither.
class GameOverScript final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::RichText> pointsText;

  // Called by the controller's game-over routine; diamondNumb and coinNumb are not used.
  void Setup(int score, int diamondNumb, int coinNumb);

  // Interface buttons of the panel.
  void RestartButton();
  void RestartWithGem();
  void ExitButton();
};
