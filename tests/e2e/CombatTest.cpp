#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "actors/ZibEnemy.hpp"
#include "actors/ZibPlayer.hpp"
#include "gameplay/ControllerFixture.hpp"

namespace {

using gameplaytest::ControllerFixture;
using Json = nlohmann::json;

// The real controller, player, shot and enemy in a one-lane scene: the controller spawns the enemies down
// the lane at the level's speed, "Fire1" makes the player shoot, and what the actors tell the controller
// changes its kill count, streak and score. The clips and sounds are the test's own, of known lengths.
class CombatTest : public ControllerFixture {
 protected:
  static constexpr double kFrame = 1.0 / 50.0;

  CombatTest() {
    const std::pair<const char*, const char*> clips[] = {{"appear", R"("once", "length": 0.5)"},
                                                         {"walk", R"("loop", "length": 1)"},
                                                         {"idle", R"("loop", "length": 1)"},
                                                         {"die", R"("once", "length": 2)"}};
    for (const auto& [name, wrapAndLength] : clips) {
      std::ofstream(dataDir_ / "clips" / (std::string(name) + ".json"))
          << R"({"wrap": )" << wrapAndLength << R"(, "tracks": {"position": [{"time": 0, "value": [0, 0, 0]}]}})";
    }
    for (const char* name : {"hit", "shoot", "death"}) {
      std::ofstream(dataDir_ / "sounds" / (std::string(name) + ".json"))
          << R"({"duration": 0.05, "layers": [{"wave": "sine"}]})";
    }
    writeTemplate("Bolt", Json::parse(R"({"name": "Bolt", "tag": "Shot", "layer": "Shot",
        "components": [{"type": "RigidBody", "useGravity": false},
                       {"type": "Collider", "shape": "sphere", "size": [0.2, 0.2, 0.2], "isTrigger": true},
                       {"type": "ZibShot", "soundHit": {"sound": "hit"}}]})"));
    // The designer data that lets an enemy end the run: "Die" to whatever Player-tagged object it touches.
    writeTemplate("Grunt", Json::parse(R"({"name": "Grunt", "tag": "Enemy", "layer": "Enemy",
        "components": [{"type": "Collider", "isTrigger": true}, {"type": "AnimationPlayer", "playAutomatically": false},
                       {"type": "ZibEnemy", "spawnAnimation": {"clip": "appear"}, "moveAnimation": {"clip": "walk"},
                        "touchFunctions": [{"functionName": "Die", "targetTag": "TouchTarget"}]}],
        "children": [{"name": "Model"}]})"));

    Json& fields = controllerFields();
    fields["lanePositions"] = {0.0};
    fields["currentLane"] = 0;
    fields["laneLength"] = 12.0;
    fields["spawns"] = {{{"spawnObject", tmpl("Grunt")}, {"spawnChance", 1}}};
    // A fresh installation plays entry 1: three grunts, one every 4 s, at 2 units a second.
    fields["levels"] = {level("LEVEL 0", 1), level("LEVEL 1", 3, 2.0f, 4.0f)};
    for (Json& object : sceneObjects()) {
      if (object["name"] != "Player") continue;
      object = Json::parse(R"({"name": "Player", "tag": "Player", "layer": "Player",
          "components": [{"type": "Collider", "isTrigger": true}, {"type": "AnimationPlayer", "playAutomatically": false},
                         {"type": "ZibPlayer", "shotObjects": [{"template": "Bolt"}], "shotSource": {"ref": "Muzzle"},
                          "idleAnimation": {"clip": "idle"}, "dieAnimation": {"clip": "die"},
                          "soundShoot": {"sound": "shoot"}, "soundDie": {"sound": "death"}}],
          "children": [{"name": "Model"}, {"name": "Muzzle", "transform": {"position": [0, 0, 0.8]}}]})");
    }
    start();
  }

  // Runs frames until `done` holds, at most `limit` of them; false when it never did.
  template <class Done>
  bool runUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame(kFrame);
    }
    return done();
  }
  Quorrel::ZibEnemy* walkingGrunt() {
    platform::GameObject* grunt = firstLive("Grunt");
    if (grunt == nullptr) return nullptr;
    auto* enemy = grunt->getComponent<Quorrel::ZibEnemy>();
    return enemy->started() && !enemy->isSpawning ? enemy : nullptr;
  }
};

TEST_F(CombatTest, ShotsRaiseKillsStreakAndScoreAndAGruntReachingThePlayerEndsTheRun) {
  frame(kFrame);
  ASSERT_EQ(gc().currentLevel, 1);

  // The first grunt comes out of its spawn clip at the far end; one shot down the lane kills it.
  ASSERT_TRUE(runUntil([&] { return walkingGrunt() != nullptr; }, 400));
  press("Fire1", kFrame);
  ASSERT_TRUE(runUntil([&] { return gc().killCount == 1; }, 200)) << "the shot meets the grunt in its lane";
  EXPECT_EQ(gc().streak, 2);
  EXPECT_EQ(gc().scoreCount, 10.0f) << "hitTargetBonus x the streak before the kill";
  EXPECT_EQ(gc().enemyCount, 2) << "the next grunt is not due yet";
  EXPECT_EQ(live("Bolt").size(), 0u) << "the shot went with its hit";

  // The second is shot as well: its kill is worth twice as much, on the raised streak.
  ASSERT_TRUE(runUntil([&] { return walkingGrunt() != nullptr; }, 400));
  press("Fire1", kFrame);
  ASSERT_TRUE(runUntil([&] { return gc().killCount == 2; }, 200));
  EXPECT_EQ(gc().streak, 3);
  EXPECT_EQ(gc().scoreCount, 30.0f);

  // Nobody shoots the third: it walks into the player, whose death ends the run.
  ASSERT_TRUE(runUntil([&] { return gc().isGameOver; }, 1200)) << "the last grunt reaches the player";
  EXPECT_TRUE(component<Quorrel::ZibPlayer>("Player").isDead);
  EXPECT_FALSE(gc().isGameWon);
  EXPECT_EQ(gc().killCount, 2);
  EXPECT_EQ(errors(), testsupport::Lines{});
}

}  // namespace
