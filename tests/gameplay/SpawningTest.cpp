// The spawner and the boss: the weighted list and its odds, the shuffled lane order, the spawn timer, the
// clone's placement and speed, and the boss held back for its delay.
#include <algorithm>
#include <map>
#include <set>

#include "gameplay/ControllerFixture.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace gameplaytest {
namespace {

class SpawningTest : public ControllerFixture {
 protected:
  SpawningTest() {
    writeTemplate("WalkerB", {{"components", {{{"type", "StubWalker"}}}}});
    writeTemplate("WalkerC", {{"components", {{{"type", "StubWalker"}}}}});
  }
  // Every frame spawns once the delay is 0: the count is back at 0 in the next step.
  void spawnEveryFrame(int enemyCount) { controllerFields()["levels"][1] = level("FAST", enemyCount, 1.5f, 0.0f); }
  // The x of each clone made in one frame, removed again so the scene stays small.
  std::vector<float> collectSpawns(int frames) {
    std::vector<float> lanes;
    for (int i = 0; i < frames; ++i) {
      frame();
      for (platform::GameObject* clone : live("Walker")) {
        lanes.push_back(clone->transform().position().x);
        world().objects().destroy(*clone);
      }
    }
    return lanes;
  }
};

TEST_F(SpawningTest, TheWeightedListRepeatsEachEntryByItsWeightAndPicksByIt) {
  controllerFields()["spawns"] = {{{"spawnObject", tmpl("Walker")}, {"spawnChance", 2}},
                                  {{"spawnObject", tmpl("WalkerB")}, {"spawnChance", 0}},
                                  {{"spawnObject", tmpl("WalkerC")}, {"spawnChance", 1}}};
  controllerFields()["startDelay"] = 100.0;
  start();
  frame();
  std::vector<std::string> names;
  for (const auto& entry : gc().spawnsList) names.push_back(entry.spawnObject.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Walker", "Walker", "WalkerC"}));

  constexpr int kDraws = 3000;
  for (int i = 0; i < kDraws; ++i) gc().SpawnObject(gc().spawnsList);
  EXPECT_NEAR(static_cast<double>(live("Walker").size()), kDraws * 2.0 / 3.0, 100.0);
  EXPECT_NEAR(static_cast<double>(live("WalkerC").size()), kDraws / 3.0, 100.0);
  EXPECT_EQ(live("WalkerB").size(), 0u);
}

TEST_F(SpawningTest, ACloneStandsAtTheFarEndOfItsLaneFacingThePlayerWithTheLevelsSpeed) {
  start();
  frame();
  ASSERT_EQ(live("Walker").size(), 1u);
  platform::GameObject& clone = *live("Walker")[0];
  EXPECT_EQ(clone.transform().position().y, 0.0f);
  EXPECT_EQ(clone.transform().position().z, 20.0f);
  EXPECT_EQ(clone.transform().position().x, gc().spawnPositions[0]);
  EXPECT_EQ(clone.transform().eulerAngles(), platform::Vec3(0.0f, 180.0f, 0.0f));
  EXPECT_EQ(clone.getComponent<StubWalker>()->speeds, std::vector<float>{1.5f});
  EXPECT_EQ(gc().enemyCount, 2);
  EXPECT_EQ(gc().indexSpawn, 1);
}

TEST_F(SpawningTest, EachCycleOfSpawnsUsesEveryLaneOnceInAFreshOrder) {
  spawnEveryFrame(90);
  start();
  const std::vector<float> lanes = collectSpawns(90);
  ASSERT_EQ(lanes.size(), 90u);
  std::set<std::vector<float>> orders;
  for (std::size_t cycle = 0; cycle < lanes.size(); cycle += 3) {
    std::vector<float> order(lanes.begin() + static_cast<long>(cycle), lanes.begin() + static_cast<long>(cycle) + 3);
    orders.insert(order);
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order, (std::vector<float>{-2.0f, 0.0f, 2.0f})) << "cycle " << cycle / 3;
  }
  EXPECT_GT(orders.size(), 1u);  // a new order is drawn for each cycle
}

TEST_F(SpawningTest, ShuffleMakesEveryOrderEquallyLikely) {
  start();
  std::map<std::vector<float>, int> orders;
  constexpr int kShuffles = 60000;
  for (int i = 0; i < kShuffles; ++i) {
    std::vector<float> positions{0.0f, 1.0f, 2.0f};
    ++orders[gc().Shuffle(positions)];
  }
  ASSERT_EQ(orders.size(), 6u);
  // 10,000 each; a shuffle that draws from the whole list every time would give 8,889 or 11,111.
  for (const auto& [order, times] : orders) EXPECT_NEAR(times, kShuffles / 6.0, 400.0);
  EXPECT_EQ(gc().index, 3);  // the loop counts in the field
}

TEST_F(SpawningTest, WithOneLaneEverySpawnUsesIt) {
  spawnEveryFrame(5);
  controllerFields()["lanePositions"] = {3.5};
  controllerFields()["currentLane"] = 0;
  start();
  EXPECT_EQ(collectSpawns(6), std::vector<float>(5, 3.5f));
}

TEST_F(SpawningTest, TheSpawnTimerWaitsTheDelayPlusAFrameAndDropsItsOvershoot) {
  struct Case {
    float delay;
    std::vector<int> spawnFrames;
  };
  // At 0.25 s frames: a delay of 1 s spawns every 1.25 s; 0.3 s leaves 0.2 s below 0 that is not carried.
  for (const Case& c : {Case{1.0f, {0, 5, 10, 15}}, Case{0.3f, {0, 3, 6, 9, 12, 15}}}) {
    SCOPED_TRACE(c.delay);
    controllerFields()["levels"][1] = level("TIMED", 10, 1.5f, c.delay);
    start();
    std::vector<int> spawnFrames;
    for (int i = 0; i < 16; ++i) {
      const std::size_t before = live("Walker").size();
      frame();
      if (live("Walker").size() > before) spawnFrames.push_back(i);
    }
    EXPECT_EQ(spawnFrames, c.spawnFrames);
    engine_.reset();
  }
}

TEST_F(SpawningTest, TheBossIsClonedHiddenAfterTheLastSpawnAndReleasedAfterItsDelay) {
  Json withBoss = level("BOSS", 5, 1.5f, 0.0f);
  withBoss["enemyBoss"] = tmpl("Boss");
  withBoss["bossDelay"] = 1.0;
  controllerFields()["levels"][1] = withBoss;
  start();
  frames(5);
  EXPECT_EQ(live("Walker").size(), 5u);
  EXPECT_EQ(firstLive("Boss"), nullptr);

  frame();  // the frame step after the last spawn starts the boss routine
  ASSERT_NE(firstLive("Boss"), nullptr);
  platform::GameObject& boss = *firstLive("Boss");
  EXPECT_TRUE(gc().bossSpawned);
  EXPECT_EQ(gc().currentBoss.get(), &boss);
  EXPECT_FALSE(boss.activeSelf());
  frames(3);
  EXPECT_FALSE(boss.activeSelf());  // 0.75 s of the 1 s delay
  EXPECT_TRUE(boss.getComponent<StubWalker>()->speeds.empty());

  frame();
  EXPECT_TRUE(boss.activeSelf());
  EXPECT_EQ(boss.transform().position(), platform::Vec3(0.0f, 0.0f, 18.0f));
  EXPECT_EQ(boss.transform().eulerAngles(), platform::Vec3(0.0f, 180.0f, 0.0f));
  EXPECT_EQ(boss.getComponent<StubWalker>()->speeds, std::vector<float>{1.5f});
  frames(8);
  EXPECT_EQ(live("Boss").size(), 1u);  // started once per scene
}

TEST_F(SpawningTest, AnEntryWithoutTemplateSpawnsNothingAndStillCounts) {
  controllerFields()["spawns"] = {{{"spawnChance", 1}}};
  start();
  frames(2);
  EXPECT_EQ(gc().enemyCount, 2);
  EXPECT_EQ(errors(), testsupport::Lines{});
}

TEST(SpawnRecord, DeclaresItsFieldsInOrderWithTheirDefaults) {
  using Field = std::pair<std::string, Json>;
  EXPECT_EQ(declaredDefaults<Quorrel::Types::Spawn>(),
            (std::vector<Field>{{"spawnObject", nullptr}, {"spawnChance", 1}}));
}

}  // namespace
}  // namespace gameplaytest
