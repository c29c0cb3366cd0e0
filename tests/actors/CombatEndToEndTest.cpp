#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorsFixture.hpp"
#include "actors/ZibEnemy.hpp"
#include "actors/ZibPlayer.hpp"
#include "platform/core/Log.hpp"

namespace {

using actorstest::ActorsFixture;
using platform::LogLevel;
using Lines = std::vector<std::string>;

// A player at the near end of lane x = 0 shoots enemies that the test clones at the far end, the way the
// spawner does. The object tagged "GameController" is a stand-in that keeps the kill count, the streak and
// the score target as the controller does.
class CombatEndToEnd : public ActorsFixture {
 protected:
  CombatEndToEnd() {
    writeTemplate("Bolt", R"({"name": "Bolt", "tag": "Shot", "layer": "Shot",
        "components": [{"type": "RigidBody", "useGravity": false},
                       {"type": "Collider", "shape": "sphere", "size": [0.2, 0.2, 0.2], "isTrigger": true},
                       {"type": "ZibShot", "hitEffect": {"template": "Spark"}, "soundHit": {"sound": "hit"}}]})");
    writeTemplate("Spark", R"({"name": "Spark"})");
    writeTemplate("Flash", R"({"name": "Flash"})");
    writeTemplate("Boom", R"({"name": "Boom"})");
    // The designer data that lets an enemy end the run: "Die" to whatever Player-tagged object it touches.
    writeTemplate("Grunt", R"({"name": "Grunt", "tag": "Enemy", "layer": "Enemy",
        "components": [{"type": "Collider", "isTrigger": true}, {"type": "AnimationPlayer", "playAutomatically": false},
                       {"type": "ZibEnemy", "spawnAnimation": {"clip": "appear"}, "moveAnimation": {"clip": "walk"},
                        "deathEffect": {"template": "Boom"},
                        "touchFunctions": [{"functionName": "Die", "targetTag": "TouchTarget"}]}],
        "children": [{"name": "Model"}]})");
    start(R"({"name": "Hero", "tag": "Player", "layer": "Player",
        "components": [{"type": "Collider", "isTrigger": true}, {"type": "AnimationPlayer", "playAutomatically": false},
                       {"type": "ZibPlayer", "shotObjects": [{"template": "Bolt"}], "shootEffect": {"template": "Flash"},
                        "shotSource": {"ref": "Muzzle"}, "idleAnimation": {"clip": "idle"},
                        "dieAnimation": {"clip": "die"}, "soundShoot": {"sound": "shoot"},
                        "soundDie": {"sound": "death"}}],
        "children": [{"name": "Model"}, {"name": "Muzzle", "transform": {"position": [0, 0, 0.8]}}]})");
    frames(1);
  }

  // Clones an enemy at the far end of the lane and waits for its spawn clip to end.
  platform::GameObject& walkingEnemy(float z, float speed) {
    platform::GameObject& grunt = spawn("Grunt", {0, 0, z}, speed);
    auto* behaviour = grunt.getComponent<Quorrel::ZibEnemy>();
    EXPECT_TRUE(runUntil([&] { return behaviour->started() && !behaviour->isSpawning; }));
    return grunt;
  }
  void shoot() { platform::send(object("Hero"), "Shoot", 0, platform::Receiver::Required); }
  bool enemyGone() { return named("Grunt") == nullptr; }
};

TEST_F(CombatEndToEnd, ShotEnemiesRaiseKillsStreakAndScoreAndAnEnemyReachingThePlayerEndsTheRun) {
  auto& score = controller();

  walkingEnemy(12.0f, 2.0f);
  shoot();
  ASSERT_TRUE(runUntil([&] { return enemyGone(); }, 200)) << "the shot meets the enemy coming down its lane";
  EXPECT_EQ(score.killCount, 1);
  EXPECT_EQ(score.streak, 2);
  EXPECT_EQ(score.scoreCount, 10.0f) << "the first kill is worth hitTargetBonus x streak 1";
  EXPECT_EQ(countNamed("Boom"), 1u);
  EXPECT_EQ(countNamed("Bolt"), 0u) << "the shot went with its hit";

  walkingEnemy(12.0f, 2.0f);
  shoot();
  ASSERT_TRUE(runUntil([&] { return enemyGone(); }, 200));
  EXPECT_EQ(score.killCount, 2);
  EXPECT_EQ(score.streak, 3);
  EXPECT_EQ(score.scoreCount, 30.0f) << "the second kill is worth 2 x 10";

  // Nobody shoots this one: it walks into the player, whose death tells the controller the run is lost.
  walkingEnemy(6.0f, 3.0f);
  ASSERT_TRUE(runUntil([&] { return score.runLost; }, 200));
  EXPECT_TRUE(component<Quorrel::ZibPlayer>("Hero").isDead);
  EXPECT_EQ(score.names(), (Lines{"ChangeKillCount", "HitBonus", "ChangeStreak", "ChangeKillCount", "HitBonus",
                                  "ChangeStreak", "GameOver"}));
  EXPECT_EQ(score.last("GameOver")->arg.asFloat(), 1.5f);
  shoot();
  EXPECT_EQ(countNamed("Bolt"), 0u);
  // The death clip runs 2 s, then the player is gone; the enemy that killed it walks on.
  ASSERT_TRUE(runUntil([&] { return named("Hero") == nullptr; }, 110));
  EXPECT_FALSE(enemyGone());
  EXPECT_EQ(score.killCount, 2);
  EXPECT_EQ(playsOf("death"), 1u);
  EXPECT_TRUE(lines(LogLevel::Error).empty());
  EXPECT_TRUE(lines(LogLevel::Warning).empty());
}

}  // namespace
