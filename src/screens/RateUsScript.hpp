#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

// The rate-us scene's script: its buttons open the app-store page (and remember that the player did, so
// the menu's back key stops leading here), return to the menu, or quit. On Android the back key quits at
// once, whether or not the player has rated.
//
// Contract: the engine's services must be present. Opening the page reports nothing back, so the rating
// flag is stored whether or not the page opened.
class RateUsScript final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  void update() override;

  void RateusOnAppStore();
  void openMainScreen();
  void exitGame();
};
