#pragma once

#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "validate/LoadedData.hpp"

namespace Quorrel {
class ZibGameController;
}

// The designer rules of the game scene's controller and of the screens it opens: what the controller and
// the result screens use without a test, so data that breaks them breaks the game.
//
// Checked, for every ZibGameController of any scene:
// - its object is tagged "GameController" (every enemy and pickup reports to that tag);
// - the level table has at least two entries (a fresh game plays entry 1); a level's boss is an enemy
//   template (it receives "SetSpeed") whose first child is tagged "Boss";
// - the spawn table: every entry has a template that receives "SetSpeed", no weight is negative, and the
//   weights sum to at least 1;
// - at least one lane, a starting lane that indexes them, and a far end beyond the player (laneLength > 0);
// - the input names (moveButton an axis; confirmButton, pauseButton and each shoot button a button of the
//   input map), and the player's shot templates: one per shoot button, each present;
// - mainMenuLevelName is a scene of the scene list;
// - the result screens: gameWonScreen always, gameOverScreen when there is a gameOverCanvas;
// - what the HUD writes into: its four counters (score, stage, diamonds, coins), the progress image, the
//   score label, the level banner's "Text" and the game-over "TextHighScore" labels, the bonus popup's
//   "Text" label.
// And for the screens wherever they are: the references GameWonScript, GameOverScript and
// MainMenuScript use without a test. And for the scene list: the three scenes the game loads by name, and
// a controller in the game scene. And for the options screen: each OptionsBinding row names an action of
// the input map and lies under an OptionsControls; each OptionsSwitch names a setting it knows.
//
// Warned about (the game runs it, but hardly as meant): a level entry with an enemyCount below 1, which
// spawns nothing, so a level without a boss is won the moment it starts.
class ControllerRules {
 public:
  ControllerRules(const LoadedData& data, std::vector<platform::LoadError>& problems,
                  std::vector<platform::LoadError>& warnings);
  void check();

 private:
  void checkSceneList();
  // Screens opened over others: listed, one root that closes, modal with a way out; binding rows.
  void checkOptions();
  void checkController(const Quorrel::ZibGameController& controller);
  void checkLevels(const Quorrel::ZibGameController& controller);
  void checkSpawns(const Quorrel::ZibGameController& controller);
  void checkLanes(const Quorrel::ZibGameController& controller);
  void checkInput(const Quorrel::ZibGameController& controller);
  void checkPlayer(const Quorrel::ZibGameController& controller);
  void checkHud(const Quorrel::ZibGameController& controller);
  void checkScreens();

  const LoadedData& data_;
  std::vector<platform::LoadError>& problems_;
  std::vector<platform::LoadError>& warnings_;
};
