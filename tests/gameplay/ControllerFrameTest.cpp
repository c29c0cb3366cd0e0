// The controller's creation, scene start, frame step order, small exits, diagnostics and debug drawing.
#include <stdexcept>

#include "gameplay/ControllerFixture.hpp"
#include "platform/camera/DebugLines.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Toasts.hpp"
#include "support/DeclaredFields.hpp"

namespace gameplaytest {
namespace {

using platform::LogLevel;
using Quorrel::ZibGameController;

// Runs the controller in a small fixture scene and checks what can be seen from outside: its
// fields, HUD texts, panels, stored settings, log lines and the loaded scene. Scene data is edited
// through controllerFields() and storedBeforeStart first, because start() reads both; after that,
// send() delivers messages by name and frame() or frames() lets time pass in 0.25 s steps. Tests
// that play several games drop engine_ between them. The field table test at the end needs no
// scene: it compares the registered fields with a fresh component.
class ControllerFrameTest : public ControllerFixture {};

TEST_F(ControllerFrameTest, SceneStartSetsTheCountersHidesThePanelsReadsTheStoreAndPlacesThePlayer) {
  storedBeforeStart = [](platform::SettingsStore& store) { store.setFloat("GameScreenHighScore", 42.5f); };
  controllerFields()["readyGoEffect"] = tmpl("ReadyGo");
  start();
  frames(2);
  EXPECT_EQ(live("ReadyGo").size(), 1u);  // cloned once, at scene start
  EXPECT_EQ(textOf("DiamondUI"), "0000");
  EXPECT_EQ(textOf("CoinUI"), "0000");
  EXPECT_FALSE(firstLive("GameOverPanel")->activeSelf());
  EXPECT_FALSE(firstLive("PauseMenu")->activeSelf());
  EXPECT_EQ(gc().currentLevel, 1);  // the stored level's default on a fresh installation
  EXPECT_EQ(gc().highScore, 42.5f);
  EXPECT_EQ(gc().spawnDelay, 1.0f);  // the level's value replaced the designer's
  EXPECT_EQ(gc().gameSpeed, 1.5f);
  EXPECT_EQ(gc().soundSource.get(), &gc().gameObject());
  EXPECT_EQ(firstLive("Player")->transform().position(), platform::Vec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(ZibGameController::Instance.get(), &gc());
  EXPECT_EQ(errors(), testsupport::Lines{});
}

TEST_F(ControllerFrameTest, DuringTheStartDelayOnlyTheHudLogsTimersAndCountUpRun) {
  controllerFields()["startDelay"] = 1.0;
  start();
  send("ChangeScore", 100);
  engine().input().setAxis("Horizontal", 1.0f);
  frames(4);                      // 1 s of start delay at 0.25 s frames
  EXPECT_EQ(gc().score, 100.0f);  // counted up (a 0.25 s frame closes the whole gap)
  EXPECT_EQ(textOf("ScoreUI"), "100");
  EXPECT_EQ(gc().currentLane, 1);  // no lane input
  EXPECT_EQ(live("Walker").size(), 0u);
  EXPECT_EQ(count(LogLevel::Info, "shot game controler update "), 4u);

  frame();  // the first frame step after the delay spawns at once and reads the lanes
  EXPECT_EQ(live("Walker").size(), 1u);
  EXPECT_EQ(gc().currentLane, 2);
}

TEST_F(ControllerFrameTest, AKillTargetOfZeroOrLessWithoutBossIsWonAtSceneStart) {
  for (int target : {0, -3}) {
    SCOPED_TRACE(target);
    controllerFields()["levels"][1] = level("EMPTY", target);
    controllerFields()["startDelay"] = 5.0;
    start();
    frame();
    EXPECT_TRUE(gc().isGameWon);
    EXPECT_TRUE(firstLive("GameWonPanel")->activeSelf());
    EXPECT_EQ(component<platform::Image>("Progress").fillAmount(), 1.0f);  // full, not a division by zero
    engine_.reset();
  }
}

TEST_F(ControllerFrameTest, PauseStopsTimeTakesTheMoveAxisOnceAndBlocksShooting) {
  controllerFields()["currentLane"] = 0;
  start();
  frame();
  press("Cancel");
  EXPECT_TRUE(gc().isPaused);
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
  EXPECT_TRUE(firstLive("PauseMenu")->activeSelf());
  EXPECT_FALSE(firstLive("HUD")->activeSelf());

  engine().input().setAxis("Horizontal", 1.0f);
  press("Fire1");
  frames(10);
  engine().input().setAxis("Horizontal", 0.0f);
  EXPECT_EQ(gc().currentLane, 1);  // once: the move delay does not run down at frame time 0
  EXPECT_EQ(firstLive("Player")->transform().position().x, -2.0f);
  EXPECT_TRUE(component<StubPlayer>("Player").shots.empty());

  press("Cancel");
  EXPECT_FALSE(gc().isPaused);
  EXPECT_EQ(world().clock().timeScale(), 1.0f);
  EXPECT_FALSE(firstLive("PauseMenu")->activeSelf());
  EXPECT_TRUE(firstLive("HUD")->activeSelf());
  frames(2);
  EXPECT_EQ(firstLive("Player")->transform().position().x, 0.0f);  // walks there once time runs again
}

TEST_F(ControllerFrameTest, AfterGameOverOnlyConfirmAndPauseAreRead) {
  start();
  frame();
  send("GameOver", 1.5f);
  const std::size_t spawned = live("Walker").size();
  engine().input().setAxis("Horizontal", 1.0f);
  press("Fire1");
  frames(4);
  send("ChangeKillCount", 10);  // a late kill completes the target
  frame();
  EXPECT_EQ(gc().currentLane, 1);
  EXPECT_TRUE(component<StubPlayer>("Player").shots.empty());
  EXPECT_EQ(live("Walker").size(), spawned);
  EXPECT_FALSE(gc().isGameWon);  // a lost run is not reported as a win
  EXPECT_FALSE(firstLive("GameWonPanel")->activeSelf());
  EXPECT_EQ(settings().getInt("usr_curr_level", -1), -1);

  platform::Ref<ZibGameController> lost = &gc();
  press("Submit");  // reloads the running scene; the new controller takes Instance
  EXPECT_FALSE(lost);
  EXPECT_EQ(world().sceneName(), "GameScreen");
  EXPECT_EQ(ZibGameController::Instance.get(), &gc());
  EXPECT_FALSE(gc().isGameOver);

  send("GameOver", 0.0f);
  frame();
  press("Cancel");
  EXPECT_EQ(world().sceneName(), "MenuScreen");
  EXPECT_FALSE(ZibGameController::Instance);
}

TEST_F(ControllerFrameTest, EveryFrameStepPostsTheToastAndWritesItsLogLinesInOrder) {
  start();
  frame();
  // Drops the lines written by scene start and the first frame, so that what follows is the output
  // of exactly one frame step.
  capture_.clear();
  frame();
  std::vector<std::string> info = lines(LogLevel::Info);
  // The whole list is compared, so an extra, missing or reordered line fails, and so does a change
  // in spelling or spacing.
  EXPECT_EQ(info, (std::vector<std::string>{
                      "current level 1",
                      "shot game controler update ",
                      "update settings current level 1 level limit 2 killCount 0 total enemy count 3boss spawned False",
                  }));
  EXPECT_EQ(engine().toasts().text(), "Level up is called isGameWon value False");
  // Three kills reach the level's target of 3. The toast changes at once, because the message runs
  // the level-won check itself without waiting for a frame step.
  send("ChangeKillCount", 3);
  EXPECT_EQ(engine().toasts().text(), "Level up is called isGameWon value True");
  frame();
  EXPECT_EQ(engine().toasts().text(), "Level up is called isGameWon value True");
}

TEST_F(ControllerFrameTest, OutOfTableStartValuesAreClampedWithOneWarning) {
  struct Case {
    int storedLevel;
    int startLane;
    int level;
    int lane;
    std::size_t warnings;
  };
  for (const Case& c : {Case{7, 5, 2, 2, 2}, Case{-3, -1, 0, 0, 2}, Case{2, 0, 2, 0, 0}}) {
    SCOPED_TRACE(c.storedLevel);
    capture_.clear();
    controllerFields()["currentLane"] = c.startLane;
    storedBeforeStart = [&](platform::SettingsStore& store) { store.setInt("usr_curr_level", c.storedLevel); };
    start();
    frames(2);
    EXPECT_EQ(gc().currentLevel, c.level);
    EXPECT_EQ(gc().currentLane, c.lane);
    EXPECT_EQ(firstLive("Player")->transform().position().x, gc().lanePositions[static_cast<std::size_t>(c.lane)]);
    EXPECT_EQ(capture_.count(LogLevel::Warning), c.warnings) << testsupport::joined(warnings());
    EXPECT_EQ(errors(), testsupport::Lines{});
    engine_.reset();
  }
}

TEST_F(ControllerFrameTest, EmptyTablesAreReportedAndNeverRead) {
  controllerFields()["levels"] = Json::array();
  controllerFields()["lanePositions"] = Json::array();
  controllerFields()["spawns"] = {{{"spawnObject", tmpl("Walker")}, {"spawnChance", 0}}};
  start();
  frames(4);
  send("ChangeKillCount", 5);
  send("ChangeLane", 1);
  EXPECT_EQ(capture_.count(LogLevel::Warning), 3u) << testsupport::joined(warnings());
  EXPECT_EQ(live("Walker").size(), 0u);
  EXPECT_FALSE(gc().isGameWon);
  EXPECT_EQ(errors(), testsupport::Lines{});
}

TEST_F(ControllerFrameTest, SmallExitsChangeOnlyWhatTheySay) {
  start();
  frame();
  send("PauseGame");
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
  EXPECT_FALSE(gc().isPaused);
  EXPECT_TRUE(firstLive("HUD")->activeSelf());
  send("resumeGame");
  EXPECT_EQ(world().clock().timeScale(), 1.0f);
  send("pauseGame");
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
  send("resumeGame");

  send("ExitButton");
  frame();
  EXPECT_EQ(world().sceneName(), "MenuScreen");
}

TEST_F(ControllerFrameTest, MainMenuLoadsTheDesignersSceneAndRestartReloadsTheRunningOne) {
  controllerFields()["mainMenuLevelName"] = "CS_StartMenu";  // the default: not in the scene list
  start();
  frame();
  // The load fails because the name is unknown, so the running scene has to stay in place and
  // usable; the restart below relies on that.
  send("MainMenu");
  frame();
  EXPECT_EQ(world().sceneName(), "GameScreen");
  EXPECT_EQ(capture_.count(LogLevel::Error), 1u);  // the platform's error for an unknown scene

  // Gives the old controller a score, so that the 0 after the restart can come only from a new
  // one.
  send("ChangeScore", 10);
  send("Restart");
  frame();
  EXPECT_EQ(gc().scoreCount, 0.0f);
}

TEST_F(ControllerFrameTest, PlaceholderGettersThrowAndAreNotReachableByName) {
  start();
  EXPECT_THROW(gc().getBossDelay(), std::logic_error);
  EXPECT_THROW(gc().getSpawnDelay(), std::logic_error);
  EXPECT_THROW(gc().getEnemySpeed(), std::logic_error);
  EXPECT_THROW(gc().getEnemyNumber(), std::logic_error);
  // These getters are left out of the message table, so a message sent by name cannot run into
  // their exceptions.
  EXPECT_EQ(ZibGameController::typeInfo().message("getBossDelay"), nullptr);
}

TEST_F(ControllerFrameTest, TheDebugLinesHoldOneLinePerLaneDownItsLengthWhileTheControllerIsActive) {
  start();
  platform::DebugLines& debug = engine().debugLines();
  std::vector<platform::DebugLines::Line> lines = debug.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].from, platform::Vec3(-2.0f, 0.0f, 0.0f));
  EXPECT_EQ(lines[0].to, platform::Vec3(-2.0f, 0.0f, 20.0f));
  EXPECT_EQ(lines[2].to, platform::Vec3(2.0f, 0.0f, 20.0f));

  ZibGameController& controller = gc();  // not found by its tag while inactive
  controller.gameObject().setActive(false);
  EXPECT_TRUE(debug.lines().empty());
  controller.lanePositions = {-1.0f, 1.0f};
  controller.gameObject().setActive(true);
  lines = debug.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].from, platform::Vec3(1.0f, 0.0f, 0.0f));

  // A reload replaces the old controller's lines with the new one's rather than adding to them.
  send("Restart");
  frame();
  EXPECT_EQ(debug.lines().size(), 3u);
}

// What the state dump starts from and the shipped scene leaves out (its values are held to the dump by
// tests/session/ShippedDataRoundTripTest.cpp): the run-time fields and the designer fields the game scene
// does not set, with their kind and default in declared order. The level record keeps its own defaults
// until scene start replaces it.
TEST(ControllerFieldTable, RunTimeFieldsAndTheDefaultsTheGameSceneLeavesOut) {
  const std::vector<std::string> expected{
      "coinCount (run time) = 0",
      "diamondCount (run time) = 0",
      "moveDelayCount (run time) = 0.0",
      "isMoving (run time) = false",
      "spawnPositions (run time) = []",
      "spawnsList (run time) = []",
      "spawnDelayCount (run time) = 0.0",
      R"(Singlelevel = {"bossDelay":2.0,"enemyBoss":null,"enemyCount":10,"enemySpeed":1.0,"levelName":"LEVEL 1","spawnDelay":1.0})",
      "enemyCount (run time) = 0",
      "killCount (run time) = 0",
      "bossSpawned (run time) = false",
      "currentBoss (run time) = null",
      "streak (run time) = 1",
      "scoreCount (run time) = 0.0",
      "highScore (run time) = 0.0",
      "scoreMultiplier (run time) = 1.0",
      "isGameOver (run time) = false",
      "swipeStart (run time) = [0.0,0.0,0.0]",
      "swipeEnd (run time) = [0.0,0.0,0.0]",
      "swipeTimeoutCount (run time) = 0.0",
      "isPaused (run time) = false",
      "transitionCanvas = null",
      "isGameWon (run time) = false",
      "soundSource (run time) = null",
      "index (run time) = 0",
      "indexB (run time) = 0",
      "indexSpawn (run time) = 0",
  };
  EXPECT_EQ(testsupport::declaredFields(ZibGameController::typeInfo(), expected), expected);
}

}  // namespace
}  // namespace gameplaytest
