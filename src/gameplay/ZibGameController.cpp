// The controller's table, creation, scene start, frame step, small exits and debug drawing. The steps
// these call live next door, one file per concern: _levels, _spawning, _lanes, _score, _run (tips, pause,
// end of run), _power and _ads.
#include "gameplay/ZibGameController.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "actors/ZibEnemy.hpp"
#include "platform/camera/DebugLines.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/RuntimePlatform.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/SystemServices.hpp"
#include "platform/ui/Toasts.hpp"
#include "screens/GameOverScript.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/PublicConstString.hpp"

namespace Quorrel {

// The result screens reach the controller through this reference, and three places below keep it
// right: awake claims it when it is absent, onDestroy gives it up, and the destructor covers a
// teardown that skipped onDestroy. Both releases compare before clearing, so a second controller
// that never made the claim cannot wipe out the first one's. A release that went missing would
// leave the next game scene's awake seeing a holder and declining to claim.
platform::Ref<ZibGameController> ZibGameController::Instance;

// Ties the member names to the strings that data files and message senders use. Those strings are
// the outside contract: renaming a C++ member is harmless as long as its string stays, while
// changing a string breaks whoever still uses the old one. field() lists designer values, state()
// what the run works out for itself, and message() the methods that can be called by name. Private
// methods can be listed because this function is itself a member.
const platform::TypeInfo& ZibGameController::typeInfo() {
  using C = ZibGameController;
  // A function-local static, so the table is built once, on the first call, and later calls hand
  // back the same object. Names are case-sensitive: "PauseGame" and "pauseGame" are two separate
  // entries.
  static const platform::TypeInfo info = platform::describe<C>("ZibGameController")
                                             .field("scoreUI", &C::scoreUI)
                                             .field("currentUserLevelUI", &C::currentUserLevelUI)
                                             .field("diamondNumberUI", &C::diamondNumberUI)
                                             .field("coinNumberUI", &C::coinNumberUI)
                                             .state("coinCount", &C::coinCount)
                                             .state("diamondCount", &C::diamondCount)
                                             .field("playerObject", &C::playerObject)
                                             .field("moveDelay", &C::moveDelay)
                                             .state("moveDelayCount", &C::moveDelayCount)
                                             .state("isMoving", &C::isMoving)
                                             .field("lanePositions", &C::lanePositions)
                                             .state("spawnPositions", &C::spawnPositions)
                                             .field("currentLane", &C::currentLane)
                                             .field("laneLength", &C::laneLength)
                                             .field("spawns", &C::spawns)
                                             .state("spawnsList", &C::spawnsList)
                                             .field("spawnDelay", &C::spawnDelay)
                                             .state("spawnDelayCount", &C::spawnDelayCount)
                                             .field("levels", &C::levels)
                                             .field("Singlelevel", &C::Singlelevel)
                                             .field("currentLevel", &C::currentLevel)
                                             .state("enemyCount", &C::enemyCount)
                                             .state("killCount", &C::killCount)
                                             .state("bossSpawned", &C::bossSpawned)
                                             .state("currentBoss", &C::currentBoss)
                                             .field("hitTargetBonus", &C::hitTargetBonus)
                                             .state("streak", &C::streak)
                                             .field("bonusEffect", &C::bonusEffect)
                                             .field("score", &C::score)
                                             .state("scoreCount", &C::scoreCount)
                                             .field("scoreText", &C::scoreText)
                                             .state("highScore", &C::highScore)
                                             .state("scoreMultiplier", &C::scoreMultiplier)
                                             .field("readyGoEffect", &C::readyGoEffect)
                                             .field("startDelay", &C::startDelay)
                                             .field("gameSpeed", &C::gameSpeed)
                                             .state("isGameOver", &C::isGameOver)
                                             .field("mobileShootButtons", &C::mobileShootButtons)
                                             .field("mobileMoveButtons", &C::mobileMoveButtons)
                                             .field("useSwipeControls", &C::useSwipeControls)
                                             .state("swipeStart", &C::swipeStart)
                                             .state("swipeEnd", &C::swipeEnd)
                                             .field("swipeDistance", &C::swipeDistance)
                                             .field("swipeTimeout", &C::swipeTimeout)
                                             .state("swipeTimeoutCount", &C::swipeTimeoutCount)
                                             .field("moveButton", &C::moveButton)
                                             .field("shootButtons", &C::shootButtons)
                                             .field("mainMenuLevelName", &C::mainMenuLevelName)
                                             .field("confirmButton", &C::confirmButton)
                                             .field("pauseButton", &C::pauseButton)
                                             .state("isPaused", &C::isPaused)
                                             .field("gameCanvas", &C::gameCanvas)
                                             .field("progressCanvas", &C::progressCanvas)
                                             .field("pauseCanvas", &C::pauseCanvas)
                                             .field("gameOverCanvas", &C::gameOverCanvas)
                                             .field("levelUpCanvas", &C::levelUpCanvas)
                                             .field("transitionCanvas", &C::transitionCanvas)
                                             .state("isGameWon", &C::isGameWon)
                                             .field("soundLevelUp", &C::soundLevelUp)
                                             .field("soundGameOver", &C::soundGameOver)
                                             .field("soundSourceTag", &C::soundSourceTag)
                                             .state("soundSource", &C::soundSource)
                                             .field("startTip", &C::startTip)
                                             .field("streakTip", &C::streakTip)
                                             .field("missTip", &C::missTip)
                                             .field("loseTip", &C::loseTip)
                                             .field("showTips", &C::showTips)
                                             .field("showTipsPref", &C::showTipsPref)
                                             .state("index", &C::index)
                                             .state("indexB", &C::indexB)
                                             .state("indexSpawn", &C::indexSpawn)
                                             .field("gameOverScreen", &C::gameOverScreen)
                                             .field("gameWonScreen", &C::gameWonScreen)
                                             .field("isRestart", &C::isRestart)
                                             // Lanes and input
                                             .message("ChangeLane", &C::ChangeLane)
                                             // Levels
                                             .message("ChangeKillCount", &C::ChangeKillCount)
                                             .message("UpdateKillCount", &C::UpdateKillCount)
                                             .message("UpdateLevel", &C::UpdateLevel)
                                             .message("LevelUp", &C::LevelUp)
                                             .message("GameWonScreen", &C::GameWonScreen)
                                             .message("playNextLevel", &C::playNextLevel)
                                             .message("LevelUpEffect", &C::LevelUpEffect)
                                             .message("setUpLevelData", &C::setUpLevelData)
                                             // Spawning
                                             .message("SpawnBoss", &C::SpawnBoss)
                                             // Score and HUD
                                             .message("HitBonus", &C::HitBonus)
                                             .message("ChangeStreak", &C::ChangeStreak)
                                             .message("ResetStreak", &C::ResetStreak)
                                             .message("ChangeScore", &C::ChangeScore)
                                             .message("SetScoreMultiplier", &C::SetScoreMultiplier)
                                             .message("UpdateScore", &C::UpdateScore)
                                             .message("updateGameScore", &C::updateGameScore)
                                             .message("updateCoinAndPower", &C::updateCoinAndPower)
                                             // Tips, pause and end of run
                                             .message("ShowStartTip", &C::ShowStartTip)
                                             .message("ShowStreakTip", &C::ShowStreakTip)
                                             .message("ShowMissTip", &C::ShowMissTip)
                                             .message("ShowLoseTip", &C::ShowLoseTip)
                                             .message("ResetTips", &C::ResetTips)
                                             .message("ToggleTips", &C::ToggleTips)
                                             .message("Pause", &C::Pause)
                                             .message("Unpause", &C::Unpause)
                                             .message("GameOver", &C::GameOver)
                                             .message("GameOverScreen", &C::GameOverScreen)
                                             // Power effects
                                             .message("Freeze", &C::Freeze)
                                             .message("KillAll", &C::KillAll)
                                             .message("ShotKillsAll", &C::ShotKillsAll)
                                             // Small exits
                                             .message("PauseGame", &C::PauseGame)
                                             .message("pauseGame", &C::pauseGame)
                                             .message("resumeGame", &C::resumeGame)
                                             .message("ExitButton", &C::ExitButton)
                                             .message("MainMenu", &C::MainMenu)
                                             .message("Restart", &C::Restart)
                                             // Advertising
                                             .message("ShowInterstitialAd", &C::ShowInterstitialAd)
                                             .message("ShowRewardedVideo", &C::ShowRewardedVideo)
                                             .message("ShowBannerWhenInitialized", &C::ShowBannerWhenInitialized);
  return info;
}

ZibGameController::~ZibGameController() {
  // A controller can go without its onDestroy (a registry torn down without a shutdown). The static
  // reference must not outlive the registry it points into, so it is let go here, without asking that
  // registry anything.
  if (Instance.unchecked() == this) Instance = nullptr;
}

void ZibGameController::awake() {
  // First come, first kept: a controller created while another still holds the claim leaves it
  // alone and runs without being Instance.
  if (!Instance) Instance = this;
}

void ZibGameController::onEnable() {
  auto* debugLines = registry().service<platform::DebugLines>();
  // The debug lines are a drawing aid, so a registry without that service just skips them.
  if (debugLines == nullptr) return;
  std::vector<platform::DebugLines::Line> lanes;
  lanes.reserve(lanePositions.size());
  // With lanePositions {-2, 0, 2} and laneLength 10 this gives three lines, the first from (-2, 0,
  // 0) to (-2, 0, 10). An empty lane list gives an empty set.
  for (float x : lanePositions) lanes.push_back({{x, 0.0f, 0.0f}, {x, 0.0f, laneLength}});
  // The set is filed under this controller, the same key onDisable passes to clear, so the two
  // calls must keep using the same owner.
  debugLines->set(*this, std::move(lanes));
}

// The order here matters. The stored level is read and clamped before anything uses it as an
// index, the level's values are loaded before the kill count is judged, and the lane is clamped
// before the player is placed by it. Moving a step up can make it work on the fields' initial
// values instead of this run's.
void ZibGameController::start() {
  // The enemies' shared multiplier outlives scenes; a freeze cut short by leaving the last scene must not
  // slow this one.
  ZibEnemy::speedMultiplier = 1.0f;
  if (diamondNumberUI) diamondNumberUI->text = "0000";
  if (coinNumberUI) coinNumberUI->text = "0000";
  // Cleared before UpdateKillCount below, which can already win the level; clearing it later would
  // erase that win.
  isGameWon = false;
  setUpAdvertising();

  auto* settings = registry().service<platform::SettingsStore>();
  // With nothing stored the level is 1. currentLevel is used directly as an index into levels, so
  // that means levels[1], the second entry; a table with a single entry has it clamped to 0.
  currentLevel = settings->getInt("usr_curr_level", 1);
  clampCurrentLevel();

  auto* system = registry().service<platform::SystemServices>();
  // Without the system service, the platform is detected directly, so the choice below always has
  // a value to test.
  platform::RuntimePlatform running = system != nullptr ? system->platform() : platform::detectedPlatform();
  // Only the on-screen buttons depend on the platform. On iOS and Android they stay as the scene
  // has them; elsewhere they are hidden. The input steps in update run on every platform.
  if (running != platform::RuntimePlatform::IOS && running != platform::RuntimePlatform::Android) {
    if (mobileShootButtons) mobileShootButtons->setActive(false);
    if (mobileMoveButtons) mobileMoveButtons->setActive(false);
  }

  // Exactly 1.0 means on; any other stored value (0.5 included) means off.
  showTips = settings->getFloat(showTipsPref, 1.0f) == 1.0f;
  // Copies the chosen level's values into the run-time fields, replacing for instance the
  // designer's spawnDelay, so it has to follow the clamp of currentLevel.
  setUpLevelData();
  UpdateScore();
  // With a kill target of 0 or less and no boss, this already wins the level.
  UpdateKillCount();
  if (gameOverCanvas) gameOverCanvas->setActive(false);
  if (pauseCanvas) pauseCanvas->setActive(false);
  // The key is made from the scene name, so each scene has its own high score: a scene called
  // "Arena" reads "ArenaHighScore". Renaming a scene therefore starts again from 0.
  highScore = settings->getFloat(platform::World::of(*this).sceneName() + "HighScore", 0.0f);
  // Weights become repeated entries: weights 3, 1 and 0 give a list of four, three of them the
  // first template and none the third.
  buildSpawnsList();
  buildLaneOrder();
  soundSource = findWithTag(soundSourceTag);
  UpdateLevel();
  if (readyGoEffect) instantiate(readyGoEffect);
  clampCurrentLane();
  // The clamp has no valid lane to offer when the list is empty, so the index is taken only after
  // this test.
  if (playerObject && !lanePositions.empty()) {
    // Puts the player straight on its lane at z 0, the near end: with lanes {-2, 0, 2} and
    // currentLane 2 it stands at (2, 0, 0).
    playerObject->transform().setPosition({lanePositions[static_cast<std::size_t>(currentLane)], 0.0f, 0.0f});
  }
  moveDelayCount = moveDelay;
  // spawnDelayCount stays 0: the first spawn comes in the first frame step after the start delay.
}

// Two early returns divide the step. What stands above them (HUD, move delay, score count-up) runs
// during the start delay and after game over too; what stands below runs only in live play. Where
// a new step is placed decides in which of these phases it runs.
void ZibGameController::update() {
  if (auto* toasts = registry().service<platform::Toasts>()) {
    toasts->show("Level up is called isGameWon value " + platform::toText(isGameWon));
  }
  updateGameScore();
  log().frameInfo("current level " + platform::toText(currentLevel));
  log().frameInfo("shot game controler update ");
  updateMoveDelay();
  // Runs before the game-over return, so the displayed score keeps climbing toward scoreCount
  // after the run has ended. GameOverScreen reports that displayed value, rounded.
  countScoreUp();

  // Tested before the subtraction, so the frame that uses up the delay still returns: from 1.0
  // with frames of 0.25 s, four frames end here and the fifth goes on. The designer field itself
  // is counted down; there is no separate counter.
  if (startDelay > 0.0f) {
    startDelay -= deltaTime();
    return;
  }

  // Reached on every frame past the start delay, game over included, so the show-once rule has to
  // be kept inside the tip method.
  ShowStartTip();

  auto* input = registry().service<platform::Input>();
  // Comes before the pause toggle because the pause button changes meaning here: after game over
  // it leaves for the main menu instead of pausing.
  if (isGameOver) {
    if (input != nullptr && input->getButtonDown(confirmButton)) Restart();
    if (input != nullptr && input->getButtonDown(pauseButton)) platform::World::of(*this).loadScene(mainMenuLevelName);
    return;
  }

  // Pausing does not end the step: the calls below are still made while isPaused is true.
  if (input != nullptr && input->getButtonDown(pauseButton)) {
    if (isPaused) {
      Unpause();
    } else {
      Pause(true);
    }
  }

  readLaneInput();
  // Both steps act on the player object, and "Shoot" is sent with a receiver required, so they are
  // skipped when there is none. Lane input and spawning carry on without it.
  if (playerObject) {
    readShootInput();
    movePlayer();
  }
  updateSpawning();
  logProgress();
  // Last, so the level is judged after this frame's spawning and not on the counts from before it.
  checkLevelWon();
}

void ZibGameController::onDisable() {
  if (auto* debugLines = registry().service<platform::DebugLines>()) debugLines->clear(*this);
}

void ZibGameController::onDestroy() {
  // Without this the advertising service would keep a listener that no longer exists and call into
  // it at its next event.
  if (auto* ads = registry().service<platform::AdService>()) ads->removeListener(*this);
  if (Instance.unchecked() == this) Instance = nullptr;
}

// Stops the clock but leaves isPaused alone, so a press of the pause button afterwards still takes
// the Pause branch in update, not Unpause.
void ZibGameController::PauseGame() { registry().clock().setTimeScale(0.0f); }

void ZibGameController::pauseGame() { registry().clock().setTimeScale(0.0f); }

// Sets the scale to 1 whatever it was before, and does not clear isPaused; Unpause is the
// counterpart of Pause.
void ZibGameController::resumeGame() { registry().clock().setTimeScale(1.0f); }

// Goes to a scene name fixed in code, whereas MainMenu below follows the designer's
// mainMenuLevelName; changing one does not move the other.
void ZibGameController::ExitButton() { platform::World::of(*this).loadScene(PublicConstString::menuScene); }

void ZibGameController::MainMenu() { platform::World::of(*this).loadScene(mainMenuLevelName); }

// Asks the world for the running scene's name, so it works in any scene that holds a controller.
// The new controller's start reads the level, tips switch and high score from the settings store
// again; score and streak held only in this object are not carried over.
void ZibGameController::Restart() {
  platform::World& world = platform::World::of(*this);
  world.loadScene(world.sceneName());
}

}  // namespace Quorrel
