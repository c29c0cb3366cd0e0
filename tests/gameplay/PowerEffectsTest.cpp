// Power effects on real enemies: Freeze and the shared speed multiplier (with its restore), KillAll and the
// kills it reports, ShotKillsAll.
#include "gameplay/ControllerFixture.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/TemplateLibrary.hpp"

namespace gameplaytest {
namespace {

using Quorrel::ZibEnemy;

class PowerEffectsTest : public ControllerFixture {
 protected:
  PowerEffectsTest() {
    controllerFields()["startDelay"] = 100.0;  // no spawns: the test places its own enemies
    controllerFields()["bonusEffect"] = tmpl("Popup");
  }
  // A walking enemy (no spawn clip to wait for) at x on the line z = 0, facing down +z.
  ZibEnemy& addEnemy(float x) {
    platform::GameObject& enemy =
        world().objects().instantiate(*world().templates().find("Enemy"), {x, 0.0f, 0.0f}, platform::Quat(1, 0, 0, 0));
    enemy.getComponent<ZibEnemy>()->EndSpawning();
    return *enemy.getComponent<ZibEnemy>();
  }
  float z(ZibEnemy& enemy) { return enemy.transform().position().z; }
};

TEST_F(PowerEffectsTest, AFreezeSlowsEveryEnemyToAFifthForItsDurationThenRestoresFullSpeed) {
  start();
  frame();
  std::vector<ZibEnemy*> enemies;
  for (int i = 0; i < 5; ++i) enemies.push_back(&addEnemy(static_cast<float>(i)));
  send("Freeze", 3.0f);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 0.2f);
  frame();
  for (ZibEnemy* enemy : enemies) EXPECT_NEAR(z(*enemy), 0.05f, 1e-6f);  // 1 unit/s × 0.2 × 0.25 s
  ZibEnemy& late = addEnemy(9.0f);
  frame();
  EXPECT_NEAR(z(late), 0.05f, 1e-6f);  // spawned during the freeze, slow as well
  frames(9);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 0.2f);  // 2.75 s of the 3 s
  frame();
  EXPECT_EQ(ZibEnemy::speedMultiplier, 1.0f);
  const float before = z(late);
  frame();
  EXPECT_NEAR(z(late) - before, 0.25f, 1e-5f);
}

TEST_F(PowerEffectsTest, AFreezeEndingWithNoEnemyLeftStillRestoresFullSpeed) {
  start();
  frame();
  ZibEnemy& only = addEnemy(0.0f);
  send("Freeze", 1.0f);
  world().objects().destroy(only.gameObject());
  frames(5);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 1.0f);
  EXPECT_EQ(errors(), testsupport::Lines{});
}

TEST_F(PowerEffectsTest, AFreezeCutShortByLeavingTheSceneDoesNotSlowTheNextGame) {
  start();
  frame();
  addEnemy(0.0f);
  send("Freeze", 10.0f);
  send("Restart");
  frame();
  EXPECT_EQ(ZibEnemy::speedMultiplier, 0.2f);  // the new controller has not started yet
  frame();
  EXPECT_EQ(ZibEnemy::speedMultiplier, 1.0f);
}

TEST_F(PowerEffectsTest, AFreezeWithNoEnemySlowsNothingAndTheFirstFreezeToEndRestoresAll) {
  start();
  frame();
  send("Freeze", 1.0f);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 1.0f);
  addEnemy(0.0f);
  send("Freeze", 3.0f);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 0.2f);
  frames(4);  // the first freeze's second has passed
  EXPECT_EQ(ZibEnemy::speedMultiplier, 1.0f);
}

TEST_F(PowerEffectsTest, KillAllKillsEveryEnemyAndEachKillEarnsItsStreakBonus) {
  controllerFields()["levels"][1] = level("LONG", 100);
  start();
  frame();
  for (float x : {-2.0f, 0.0f, 2.0f}) addEnemy(x);
  send("KillAll", 5);  // an argument sent with it is dropped
  EXPECT_EQ(gc().killCount, 3);
  EXPECT_EQ(gc().scoreCount, 60.0f);  // 10 + 20 + 30
  EXPECT_EQ(gc().streak, 4);
  frame();
  EXPECT_TRUE(world().objects().findObjectsOfType<ZibEnemy>().empty());
  EXPECT_EQ(errors(), testsupport::Lines{});
}

TEST_F(PowerEffectsTest, TheHiddenBossSurvivesAKillAllDuringItsDelay) {
  writeTemplate("EnemyBoss", {{"components", {{{"type", "ZibEnemy"}}}}});
  Json withBoss = level("BOSS", 1, 1.0f, 0.0f);
  withBoss["enemyBoss"] = tmpl("EnemyBoss");
  withBoss["bossDelay"] = 2.0;
  controllerFields()["levels"][1] = withBoss;
  controllerFields()["startDelay"] = 0.0;
  controllerFields()["spawns"] = {{{"spawnObject", tmpl("Enemy")}, {"spawnChance", 1}}};
  start();
  frames(2);
  ASSERT_TRUE(gc().currentBoss);
  send("KillAll");
  send("Freeze", 5.0f);
  frame();
  EXPECT_EQ(gc().killCount, 1);  // the spawned enemy, not the boss
  EXPECT_TRUE(gc().currentBoss);
  EXPECT_FALSE(gc().isGameWon);
}

TEST_F(PowerEffectsTest, AKillAllDuringTheGameOverDelayWinsNothing) {
  start();
  frame();
  for (float x : {-2.0f, 0.0f, 2.0f}) addEnemy(x);
  send("GameOver", 1.5f);
  send("KillAll");
  frames(8);
  EXPECT_EQ(gc().killCount, 3);
  EXPECT_FALSE(gc().isGameWon);
  EXPECT_FALSE(firstLive("GameWonPanel")->activeSelf());
  EXPECT_FALSE(settings().hasKey("usr_curr_level"));
  EXPECT_TRUE(firstLive("GameOverPanel")->activeSelf());
}

TEST_F(PowerEffectsTest, ShotKillsAllOnlyWritesItsLine) {
  start();
  frame();
  ZibEnemy& enemy = addEnemy(0.0f);
  send("ShotKillsAll", 2.0f);
  frames(10);
  EXPECT_EQ(count(platform::LogLevel::Info, "this is shot killst all "), 1u);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 1.0f);
  EXPECT_EQ(gc().killCount, 0);
  EXPECT_NE(enemy.gameObject().isDestroyed(), true);
}

}  // namespace
}  // namespace gameplaytest
