/*
 * Pickups are tested for what they share with enemies and for where they differ. Contact with the
 * player runs the pickup's touch functions and then sends the same three reports as a kill, so the
 * order of names at the controller and the resulting score show which step came first. Contact
 * with another tag, damage and the enemies' shared slowdown must leave a pickup alone. An enemy in
 * the same scene gives the touch functions something to kill and receives the slowdown message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorsFixture.hpp"
#include "actors/ZibItem.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/core/Log.hpp"

namespace {

using actorstest::ActorsFixture;
using platform::LogLevel;
using platform::MessageArg;
using Quorrel::ZibItem;
using Lines = std::vector<std::string>;

// Hero at x = 20, the enemy at -5 and the gem at 5 are far enough apart that nothing meets until a
// test calls touch().
const char* kHero = R"({"name": "Hero", "tag": "Player", "layer": "Player", "transform": {"position": [20, 0, 0]},
    "components": [{"type": "Collider", "isTrigger": true}]})";
// An enemy that stands still, for the touch functions and the freeze to act on.
const char* kGrunt = R"({"name": "Grunt", "tag": "Enemy", "layer": "Enemy", "transform": {"position": [-5, 0, 0]},
    "components": [{"type": "Collider", "isTrigger": true}, {"type": "ZibEnemy"}], "children": [{"name": "Model"}]})";

// `fields` continues the ZibItem object after its type, so it is passed without a leading comma.
std::string gem(const std::string& fields) {
  return R"({"name": "Gem", "tag": "Pickup", "layer": "Pickup", "transform": {"position": [5, 0, 0]},
      "components": [{"type": "Collider", "isTrigger": true}, {"type": "ZibItem")" +
         (fields.empty() ? "" : ", " + fields) + R"(}], "children": [{"name": "Model"}]})";
}

class ZibItemTest : public ActorsFixture {};

TEST_F(ZibItemTest, ACollectedPickupRunsItsTouchFunctionsFirstThenCountsLikeAKill) {
  writeTemplate("Sparkle", R"({"name": "Sparkle"})");
  start(gem(R"("pickupEffect": {"template": "Sparkle"}, "soundHitTarget": {"sound": "hitTarget"},
               "touchFunctions": [{"functionName": "KillAll"}, {"functionName": "ChangeScore", "functionParameter": 50}])") +
        ", " + kGrunt + ", " + kHero);
  frames(1);
  // The gem is gone after the touch, so its address is kept beforehand. It is later compared but
  // never followed.
  platform::Transform* gemTransform = &object("Gem").transform();
  touch(object("Gem"), object("Hero"));
  EXPECT_EQ(named("Gem"), nullptr) << "removed at the end of the frame of its collection";

  // KillAll's kill reaches the controller before the pickup's own, so the pickup's bonus uses streak 2.
  EXPECT_EQ(controller().names(), (Lines{"KillAll", "ChangeKillCount", "HitBonus", "ChangeStreak", "ChangeScore",
                                         "ChangeKillCount", "HitBonus", "ChangeStreak"}));
  // Index 6 is the second "HitBonus", the pickup's own; the one at index 2 belongs to the enemy
  // that KillAll killed.
  EXPECT_EQ(controller().received[6].arg.kind(), MessageArg::Kind::Transform);
  EXPECT_EQ(controller().received[6].arg.asTransform(), gemTransform);
  EXPECT_EQ(controller().killCount, 2);
  EXPECT_EQ(controller().streak, 3);
  // The enemy pays 10 x 1, the touch function adds 50, and the pickup pays 10 x 2 because the
  // enemy's death had already raised the streak, for 80 in total.
  EXPECT_EQ(controller().scoreCount, 10.0f + 50.0f + 20.0f);
  ASSERT_NE(named("Sparkle"), nullptr);
  EXPECT_EQ(object("Sparkle").transform().position(), platform::Vec3(5, 0, 0));
  EXPECT_EQ(playsOf("hitTarget"), 1u);
  EXPECT_TRUE(lines(LogLevel::Error).empty());
}

TEST_F(ZibItemTest, APickupIsCollectedOnceAndAContactOfAnotherTagDoesNothing) {
  writeTemplate("Sparkle", R"({"name": "Sparkle"})");
  start(gem(R"("pickupEffect": {"template": "Sparkle"})") +
        R"(, {"name": "Rock", "tag": "Enemy", "transform": {"position": [20, 0, 0]},
              "components": [{"type": "Collider", "isTrigger": true}]})");
  frames(1);
  touch(object("Gem"), object("Rock"));
  EXPECT_TRUE(controller().received.empty());

  // Both messages arrive within one frame, while the collected gem is still in the scene, so the
  // second finds it and has to be ignored.
  platform::send(object("Gem"), "Die", {}, platform::Receiver::Required);
  platform::send(object("Gem"), "Die", {}, platform::Receiver::Required);
  EXPECT_EQ(controller().count("ChangeKillCount"), 1u);
  EXPECT_EQ(countNamed("Sparkle"), 1u);
}

TEST_F(ZibItemTest, ShotsDoNotHurtAPickupAndAFreezeLeavesItWalkingAtFullSpeedWithoutABossCap) {
  // The first child carries the tag that would cap an enemy's speed at 2.
  writeTemplate("Gem", R"({"name": "Gem", "tag": "Pickup", "layer": "Pickup",
      "components": [{"type": "AnimationPlayer", "playAutomatically": false},
                     {"type": "ZibItem", "moveAnimation": {"clip": "walk"}}],
      "children": [{"name": "Crown", "tag": "Boss"}]})");
  start(kGrunt);
  frames(1);
  platform::GameObject& item = spawn("Gem", {0, 0, 10}, 5.0f);
  EXPECT_EQ(item.getComponent<ZibItem>()->moveSpeed, 5.0f) << "a first child tagged Boss means nothing here";
  // The slowdown is sent through the enemy, whose class holds the shared factor.
  platform::send(object("Grunt"), "SetSpeedMultiplier", 0.2f, platform::Receiver::Required);
  frames(2);
  // 1 + 0.2 x 5 = 2.0 is the unslowed clip speed; a factor of 0.2 would have given 1.2.
  EXPECT_FLOAT_EQ(item.getComponent<platform::AnimationPlayer>()->speed("walk"), 2.0f);

  // Clearing here ties the empty log checked at the end to the damage message, which at -5 would
  // kill a default enemy.
  capture_.clear();
  platform::send(item, "ChangeHealth", -5.0f, platform::Receiver::Optional);
  const float before = item.transform().position().z;
  frames(10);
  // Ten frames at speed 5 cover 1.0; slowed by the factor they would cover 0.2.
  EXPECT_NEAR(before - item.transform().position().z, 10 * 0.02f * 5.0f, 1e-4) << "full speed during the freeze";
  EXPECT_FALSE(item.isDestroyed());
  EXPECT_TRUE(controller().received.empty());
  EXPECT_TRUE(capture_.lines().empty());
}

}  // namespace
