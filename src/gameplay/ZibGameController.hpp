#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/Level.hpp"
#include "gameplay/Spawn.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/services/AdListener.hpp"
#include "platform/services/ShowResult.hpp"
#include "platform/ui/RichText.hpp"

// The result screens call the controller through Instance and it calls them through its two references,
// so neither header includes the other.
class GameOverScript;
class GameWonScript;

namespace Quorrel {

// The one controller of the game scene, on the object tagged "GameController" (which is also the scene's
// default sound source). It owns the state of a run: the level table and the level played, the spawn
// schedule and the boss, the lanes and the player's lane, score and streak, the first-time tips, pause
// and the end of the run; and, as the advertising service's listener, the game's advertising.
//
// Contract:
// - Actors never call it: they find the object tagged "GameController" and send it named messages
//   (ChangeKillCount, HitBonus, ChangeStreak, GameOver, ChangeScore, ResetStreak, ToggleTips, ChangeLane,
//   Freeze, KillAll, ShotKillsAll, …). Every method below that takes no argument or one int, float, bool
//   or transform is in the message table under its own name. It sends "Shoot" to the player, "SetSpeed" to
//   every clone and the boss, "SetSpeedMultiplier" and "Die" to enemies, all receiver required.
// - The result screens reach it only through `Instance` (playNextLevel, ShowInterstitialAd,
//   ShowRewardedVideo, Restart).
// - Designer references marked optional below are tested before use and their step is skipped when absent,
//   and so are the four HUD labels (they usually live in gameCanvas, which game over destroys while the
//   frame step keeps writing them); the two result screens are trusted. The level table and the lanes are
//   never read past their end: a stored level or a starting lane outside its table is clamped into it with
//   one warning, and an empty table skips the steps that read it (with one warning at scene start).
// - Scene start reads the stored level, builds the weighted spawn list and the lane order, places the
//   player and sets up advertising. The frame step runs, in order: toast, HUD, logs, move delay, score
//   count-up, start delay (ends the step while it runs), start tip, game over (ends the step: confirm
//   restarts, pause leaves for `mainMenuLevelName`), pause button, lane input, shoot input and player
//   motion, spawning or the boss, the progress log line and the level-won check.
class ZibGameController final : public platform::Behaviour, public platform::AdListener {
 public:
  static const platform::TypeInfo& typeInfo();

  // The controller of the running game scene: claimed at creation when absent, absent again once its
  // object has been removed, so the controller of a newly loaded game scene takes its place.
  static platform::Ref<ZibGameController> Instance;

  // Designer fields and run-time state, in declared order.
  platform::Ref<platform::RichText> scoreUI;             // rewritten every frame step
  platform::Ref<platform::RichText> currentUserLevelUI;  // rewritten every frame step
  platform::Ref<platform::RichText> diamondNumberUI;     // "0000" at scene start
  platform::Ref<platform::RichText> coinNumberUI;        // "0000" at scene start
  std::int32_t coinCount = 0;                            // never changed
  std::int32_t diamondCount = 0;                         // never changed
  platform::Ref<platform::GameObject> playerObject;      // optional
  float moveDelay = 0.1f;
  float moveDelayCount = 0.0f;
  bool isMoving = false;
  std::vector<float> lanePositions;
  // The lane order: a shuffled copy of lanePositions, one entry used per spawn.
  std::vector<float> spawnPositions;
  std::int32_t currentLane = 0;
  float laneLength = 0.0f;
  std::vector<Types::Spawn> spawns;
  // The weighted spawn list: each entry of spawns repeated spawnChance times.
  std::vector<Types::Spawn> spawnsList;
  float spawnDelay = 1.0f;  // replaced by the level's value at scene start
  float spawnDelayCount = 0.0f;
  std::vector<Types::Level> levels;
  Types::Level Singlelevel;       // a generated level that nothing reads
  std::int32_t currentLevel = 0;  // replaced by the stored level at scene start
  std::int32_t enemyCount = 0;    // spawns left in this level
  std::int32_t killCount = 0;
  bool bossSpawned = false;
  platform::Ref<platform::GameObject> currentBoss;
  std::int32_t hitTargetBonus = 10;
  std::int32_t streak = 1;
  platform::TemplateRef bonusEffect;              // optional
  float score = 0.0f;                             // displayed score, counting up toward scoreCount
  float scoreCount = 0.0f;                        // earned score
  platform::Ref<platform::GameObject> scoreText;  // optional
  float highScore = 0.0f;
  float scoreMultiplier = 1.0f;         // written by SetScoreMultiplier, read by nothing
  platform::TemplateRef readyGoEffect;  // optional
  float startDelay = 1.0f;
  float gameSpeed = 1.0f;  // copy of the level's enemy speed; read by nothing
  bool isGameOver = false;
  platform::Ref<platform::GameObject> mobileShootButtons;  // optional
  platform::Ref<platform::GameObject> mobileMoveButtons;   // optional
  // Carried for the designers' data; no step reads or writes them.
  bool useSwipeControls = false;
  platform::Vec3 swipeStart{0.0f};
  platform::Vec3 swipeEnd{0.0f};
  float swipeDistance = 10.0f;
  float swipeTimeout = 1.0f;
  float swipeTimeoutCount = 0.0f;
  std::string moveButton = "Horizontal";
  std::vector<std::string> shootButtons;  // entry i fires shot type i
  std::string mainMenuLevelName = "CS_StartMenu";
  std::string confirmButton = "Submit";
  std::string pauseButton = "Cancel";
  bool isPaused = false;
  platform::Ref<platform::GameObject> gameCanvas;        // optional
  platform::Ref<platform::GameObject> progressCanvas;    // optional; holds a fill image
  platform::Ref<platform::GameObject> pauseCanvas;       // optional
  platform::Ref<platform::GameObject> gameOverCanvas;    // optional; child "TextHighScore"
  platform::Ref<platform::GameObject> levelUpCanvas;     // optional; child "Text", animation player
  platform::Ref<platform::GameObject> transitionCanvas;  // carried
  bool isGameWon = false;
  platform::AssetRef<platform::SoundClip> soundLevelUp;   // optional
  platform::AssetRef<platform::SoundClip> soundGameOver;  // optional
  std::string soundSourceTag = "GameController";
  platform::Ref<platform::GameObject> soundSource;  // found by tag at scene start
  platform::TemplateRef startTip;                   // optional
  platform::TemplateRef streakTip;                  // optional
  platform::TemplateRef missTip;                    // optional
  platform::TemplateRef loseTip;                    // optional
  bool showTips = true;                             // replaced by the stored switch at scene start
  std::string showTipsPref = "ShowTips";
  // Loop counters kept in fields: scene start, Shuffle (index) and the shoot buttons (indexB, the shot
  // type being sent).
  std::int32_t index = 0;
  std::int32_t indexB = 0;
  std::int32_t indexSpawn = 0;                   // position in the lane order of the next spawn
  platform::Ref<GameOverScript> gameOverScreen;  // trusted when gameOverCanvas is set
  platform::Ref<GameWonScript> gameWonScreen;    // trusted
  bool isRestart = false;                        // set by ShowRewardedVideo

  ZibGameController() = default;
  ~ZibGameController() override;

  // Hooks: claim Instance; put up the lane lines; scene start; frame step; take the lane lines down; leave
  // the advertising service. While its object is active the controller keeps one line per lane, in lane
  // order, from (lanePositions[i], 0, 0) to (lanePositions[i], 0, laneLength), in the engine's debug lines
  // (drawn with the front end's debug drawing), from the fields as they are when the object becomes active.
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

  // Lanes and input. Moves changeValue lanes (negative: toward lane 0), clamped to the lanes, and restarts
  // the move delay even when clamped. The on-screen move buttons send it as "ChangeLane".
  void ChangeLane(std::int32_t changeValue);

  // Spawning: clones a random entry of the list at the far end of the lane the lane order gives next,
  // facing the player, and sends it "SetSpeed" with the level's enemy speed.
  void SpawnObject(const std::vector<Types::Spawn>& currentSpawnList);
  // Shuffles the list in place, every order equally likely, and returns it (the lane order is drawn with it).
  std::vector<float>& Shuffle(std::vector<float>& positions);

  // Level progress. ChangeKillCount is sent 1 by every dying enemy and pickup.
  void ChangeKillCount(std::int32_t change);
  // Called by the level-won screen, through Instance: reloads the stored level's values and shows the
  // level banner. The caller loads the game scene right after.
  void playNextLevel();

  // Score and streak, from dying actors and designer data.
  void HitBonus(platform::Transform* hitSource);
  void ChangeStreak(std::int32_t changeValue);
  void ResetStreak();
  void ChangeScore(std::int32_t changeValue);
  void SetScoreMultiplier(std::int32_t setValue);

  // First-time tips: each shows once per installation at its moment, while tips are on.
  void ShowStartTip();
  void ShowStreakTip();
  void ShowMissTip();
  void ShowLoseTip();
  void ResetTips();
  // The tips toggle sends its new state: 1 while tips are off turns them on and shows every tip again;
  // anything else turns them off.
  void ToggleTips(std::int32_t toggleState);

  // Pause and the small exits.
  void Pause(bool showMenu);
  void Unpause();
  void PauseGame();   // time scale 0 only
  void pauseGame();   // time scale 0 only
  void resumeGame();  // time scale 1 only
  void ExitButton();  // loads the menu scene
  void MainMenu();    // loads mainMenuLevelName
  // Reloads the running scene by its own name.
  void Restart();
  // Opens the game-over screen with the rounded displayed score (called by the GameOver routine).
  void GameOverScreen();
  // Removes every existing enemy: each gets "Die" and reports its kill as if shot.
  void KillAll();

  // Advertising, for the result screens (through Instance).
  void ShowInterstitialAd();
  // Shows the rewarded video when it is ready, else restarts the scene at once; a finished advertisement
  // restarts the scene while isRestart is set.
  void ShowRewardedVideo(bool isRestart);
  // The advertising service's listener callbacks (the AdListener hooks below forward to them).
  void OnAdReady(const std::string& placement);
  void OnAdStarted(const std::string& placement);
  void OnAdError(const std::string& message);
  void OnAdFinished(const std::string& placement, platform::ShowResult result);

  // Placeholders kept from the controller's interface: each throws std::logic_error ("not implemented").
  // They are not in the message table, so no message can throw through the frame.
  float getBossDelay();
  float getSpawnDelay();
  float getEnemySpeed();
  std::int32_t getEnemyNumber();

  // platform::AdListener
  void onReady(const std::string& placement) override { OnAdReady(placement); }
  void onDidError(const std::string& message) override { OnAdError(message); }
  void onDidStart(const std::string& placement) override { OnAdStarted(placement); }
  void onDidFinish(const std::string& placement, platform::ShowResult result) override {
    OnAdFinished(placement, result);
  }

 private:
  // Scene start, split by concern in the order it runs them.
  void setUpAdvertising();
  void clampCurrentLevel();
  void clampCurrentLane();
  void buildSpawnsList();
  void buildLaneOrder();

  // Frame-step parts.
  void updateMoveDelay();
  void countScoreUp();
  void readLaneInput();
  void readShootInput();
  void movePlayer();
  void updateSpawning();
  void logProgress();
  void checkLevelWon();

  // Levels.
  void UpdateKillCount();
  void UpdateLevel();
  void LevelUp();
  void GameWonScreen();
  void LevelUpEffect();
  void setUpLevelData();
  // levels[currentLevel], or null when the table is empty (currentLevel is clamped into it otherwise).
  const Types::Level* currentLevelEntry() const;

  // Spawning.
  platform::Routine SpawnBoss();

  // Score and HUD.
  void UpdateScore();
  void updateGameScore();
  void updateCoinAndPower();

  // Tips and end of run.
  void showTip(const platform::TemplateRef& tip, const char* key);
  platform::Routine GameOver(float delay);
  void playOnSoundSource(const platform::AssetRef<platform::SoundClip>& sound);

  // Power effects.
  platform::Routine Freeze(float duration);
  platform::Routine ShotKillsAll(float duration);

  // Advertising.
  platform::Routine ShowBannerWhenInitialized();
  // The interstitial's result callback. It writes log lines and nothing else, so it takes the log rather
  // than the controller: the press that asks for the interstitial (NEXT LEVEL) also loads the scene, and
  // the result comes after this controller is gone.
  static void HandleShowResult(platform::Log& log, platform::ShowResult result);
};

}  // namespace Quorrel
