#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorsFixture.hpp"
#include "actors/ZibEnemy.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"

namespace {

using actorstest::ActorsFixture;
using actorstest::ControllerStandIn;
using platform::LogLevel;
using platform::MessageArg;
using Quorrel::ZibEnemy;
using Lines = std::vector<std::string>;

// An enemy object named `name` with a trigger box, the given ZibEnemy fields (a JSON fragment, may be empty)
// and, when `animated`, an animation player. Its first child is "Model" unless `children` says otherwise.
std::string enemy(const std::string& name, const std::string& fields, bool animated = false,
                  const std::string& placement = "", const std::string& children = R"([{"name": "Model"}])") {
  // The optional pieces bring their own commas, so `fields` must be passed without a leading or
  // trailing one. `placement` is a complete JSON transform object and `children` a complete array.
  // The order of `children` matters, because the boss cap on speed looks at the first child.
  return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy", )" +
         (placement.empty() ? "" : "\"transform\": " + placement + ", ") +
         R"("components": [{"type": "Collider", "isTrigger": true}, )" +
         (animated ? R"({"type": "AnimationPlayer", "playAutomatically": false}, )" : "") + R"({"type": "ZibEnemy")" +
         (fields.empty() ? "" : ", " + fields) + R"(}], "children": )" + children + "}";
}

// Adds short forms for the messages and readings that the tests below repeat. Objects are looked
// up by name on each call, so these helpers still work after a scene reload has replaced the
// objects.
class ZibEnemyTest : public ActorsFixture {
 protected:
  // `change` is added to the health, so a negative value is a hit and a positive one a heal.
  void hit(const std::string& name, float change) {
    platform::send(object(name), "ChangeHealth", change, platform::Receiver::Optional);
  }
  ZibEnemy& enemyNamed(const std::string& name) { return component<ZibEnemy>(name); }
  float z(const std::string& name) { return object(name).transform().position().z; }
};

// ---- Health and death -----------------------------------------------------------------------------------

TEST_F(ZibEnemyTest, ADefaultEnemyDiesAtTheFirstShotReportingTheKillInOrderAndLeavingItsDeathEffect) {
  // The template has to exist before the death that clones it. "Glow" starts inactive, so finding
  // it active later proves that the hit switched it on.
  writeTemplate("Boom", R"({"name": "Boom"})");
  start(enemy(
      "Grunt",
      R"("deathEffect": {"template": "Boom"}, "lowHealthEffect": {"ref": "Glow"}, "soundHurt": {"sound": "hurt"})",
      false, R"({"position": [1, 0, 5]})", R"([{"name": "Model"}, {"name": "Glow", "active": false}])"));
  // The first frame runs the scene start, which writes the log line checked next. The capture is
  // then cleared so that the exact comparison after the hit sees the hit's own lines.
  frames(1);
  EXPECT_EQ(lines(LogLevel::Info), Lines{"shot enemy start is clicked"});
  capture_.clear();
  // A streak other than the starting one reveals the order of the reports: the bonus is 10 x 3 =
  // 30 if it is counted before the streak rises, and would be 40 after it.
  controller().streak = 3;
  hit("Grunt", -5.0f);

  // No frame has run since the hit, so the damage, the death and its reports all took place inside
  // the send. The default health of 3 drops to 3 - 5 = -2; it is not clamped at 0.
  EXPECT_EQ(lines(LogLevel::Info),
            (Lines{"shot dammange changeValue -5 previous health 3", "shot dammange changeValue -5 after health -2",
                   "shot damange game die enemy "}));
  EXPECT_TRUE(object("Glow").activeSelf()) << "the low-health effect comes on just before the death";
  ASSERT_NE(named("Boom"), nullptr);
  EXPECT_EQ(object("Boom").transform().position(), platform::Vec3(1, 0, 5));

  // "ChangeKillCount" 1, "HitBonus" with the enemy's transform, "ChangeStreak" 1: the bonus uses the streak of 3
  // from before the kill, and the streak becomes 4 after it.
  const auto& received = controller().received;
  ASSERT_EQ(controller().names(), (Lines{"ChangeKillCount", "HitBonus", "ChangeStreak"}));
  EXPECT_EQ(received[0].arg.kind(), MessageArg::Kind::Int);
  EXPECT_EQ(received[0].arg.asInt(), 1);
  EXPECT_EQ(received[1].arg.kind(), MessageArg::Kind::Transform);
  EXPECT_EQ(received[1].arg.asTransform(), &object("Grunt").transform());
  EXPECT_EQ(received[2].arg.kind(), MessageArg::Kind::Int);
  EXPECT_EQ(received[2].arg.asInt(), 1);
  EXPECT_EQ(controller().scoreCount, 30.0f);
  EXPECT_EQ(controller().streak, 4);

  // Checks that need the dying enemy's transform are done by now, since this frame removes it.
  frames(1);
  EXPECT_EQ(playsOf("hurt"), 1u) << "a lethal hit still plays the hurt sound";
  EXPECT_EQ(named("Grunt"), nullptr) << "removed at the end of the frame";
}

// Runs a table of health changes against one enemy per row, all in a single scene. The starting
// health doubles as the maximum, which the changes leave alone.
TEST_F(ZibEnemyTest, HealthChangesSwitchTheLowHealthEffectKillAtZeroAndHurtOnlyBelowZero) {
  struct Case {
    const char* what;
    float health;
    std::vector<float> changes;
    float healthAfter;
    bool lowHealth;
    bool dead;
    std::size_t hurtSounds;
  };
  // With a maximum of 10 the low-health limit is 10 / 5 = 2, and reaching it counts: 10 - 8 = 2
  // lights the effect while 10 - 7.5 = 2.5 does not. In the heal row 10 - 9 = 1 lights it, and 1 +
  // 20 = 21 does not put it out. Negative zero compares equal to zero, so it is no hurt and plays
  // no sound.
  const Case cases[] = {
      {"left at a fifth of the maximum", 10, {-8}, 2, true, false, 1},
      {"left just above a fifth", 10, {-7.5f}, 2.5f, false, false, 1},
      {"exactly 0 kills", 10, {-10}, 0, true, true, 1},
      {"a heal goes above the maximum, silently", 3, {4}, 7, false, false, 0},
      {"a heal leaves the low-health effect on", 10, {-9, 20}, 21, true, false, 1},
      {"a hit of -0 is no hurt", 3, {-0.0f}, 3, false, false, 0},
  };
  // Lookups go by name, so each row gets its own enemy and its own glow object, such as "E2" with
  // "Glow2".
  std::string objects;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i);
    objects += (i == 0 ? "" : ", ") +
               enemy("E" + n,
                     R"("health": )" + std::to_string(cases[i].health) + R"(, "lowHealthEffect": {"ref": "Glow)" + n +
                         R"("}, "soundHurt": {"sound": "hurt"})",
                     false, "", R"([{"name": "Model"}, {"name": "Glow)" + n + R"(", "active": false}])");
  }
  start(objects);
  frames(1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string n = std::to_string(i);
    // The sounds and the kill count run on through the whole scene, so each row compares against
    // the values from just before its own changes.
    const std::size_t hurtBefore = playsOf("hurt");
    const std::int32_t killsBefore = controller().killCount;
    for (float change : c.changes) hit("E" + n, change);
    // Health and glow are read before the frame below, because a killed enemy can no longer be
    // looked up after it.
    EXPECT_EQ(enemyNamed("E" + n).health, c.healthAfter);
    EXPECT_EQ(enemyNamed("E" + n).healthMax, c.health);
    EXPECT_EQ(object("Glow" + n).activeSelf(), c.lowHealth);
    EXPECT_EQ(controller().killCount - killsBefore, c.dead ? 1 : 0);
    frames(1);
    EXPECT_EQ(named("E" + n) == nullptr, c.dead);
    EXPECT_EQ(playsOf("hurt") - hurtBefore, c.hurtSounds);
  }
}

TEST_F(ZibEnemyTest, AHurtingHitCrossFadesToTheHurtClipAndBackToTheMoveClipAfterHurtTime) {
  // A hit of 1 takes the default health from 3 to 2, so the enemy lives and the return to the move
  // clip can be seen.
  start(enemy("Grunt", R"("hurtAnimation": {"clip": "hurt"}, "moveAnimation": {"clip": "walk"}, "hurtTime": 1)", true));
  frames(5);
  auto& clips = component<platform::AnimationPlayer>("Grunt");
  ASSERT_EQ(clips.playing(), "walk");
  hit("Grunt", -1.0f);
  frames(10);  // 0.2 s into the 0.3 s cross-fade
  // playing() already names the hurt clip although the fade into it still has 0.1 s to go.
  EXPECT_EQ(clips.playing(), "hurt");
  frames(60);  // 1.4 s: the move clip came back after 1 s and has faded in
  EXPECT_EQ(clips.playing(), "walk");
  EXPECT_EQ(enemyNamed("Grunt").health, 2.0f);
}

// Being dead and being removed are separate steps: a dead enemy can still receive messages until
// its frame ends, so the death itself has to be guarded against running twice.
TEST_F(ZibEnemyTest, AnEnemyDiesOnceEvenWhenAShotAndKillAllReachItInTheSameFrame) {
  writeTemplate("Boom", R"({"name": "Boom"})");
  start(enemy("Hit", R"("deathEffect": {"template": "Boom"})") + ", " +
        enemy("Other", R"("deathEffect": {"template": "Boom"})"));
  frames(1);
  hit("Hit", -5.0f);
  // "Hit" is dead but still in the scene when this arrives. With the streak starting at 1, the two
  // real deaths pay 10 x 1 + 10 x 2 = 30; a repeated death would add a third bonus and a third
  // kill.
  platform::send(object("Controller"), "KillAll", {}, platform::Receiver::Required);

  // The shot enemy's second death is nothing; the other enemy dies once as usual.
  EXPECT_EQ(controller().count("ChangeKillCount"), 2u);
  EXPECT_EQ(controller().killCount, 2);
  EXPECT_EQ(countNamed("Boom"), 2u);
  EXPECT_EQ(controller().scoreCount, 30.0f) << "bonuses 10 and 20, no third";
  frames(1);
  EXPECT_EQ(named("Hit"), nullptr);
  EXPECT_EQ(named("Other"), nullptr);
}

TEST_F(ZibEnemyTest, WithoutAControllerADyingEnemyWritesAnErrorForEachReportAndIsStillRemoved) {
  start(enemy("Grunt", ""));
  frames(1);
  // The reports find their receiver by tag. Clearing the tag makes that search fail, while the
  // object stays in the scene so that its empty `received` list can still be checked.
  object("Controller").setTag("");
  hit("Grunt", -5.0f);

  const Lines errors = lines(LogLevel::Error);
  // Each of the three reports fails by itself, so one missing receiver neither stops the following
  // reports nor the removal checked below. The assertion also guards the indexing that follows.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], R"(SendMessage ChangeKillCount has no receiver! (no object is tagged "GameController"))");
  EXPECT_NE(errors[1].find("HitBonus"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("ChangeStreak"), std::string::npos) << errors[2];
  EXPECT_TRUE(controller().received.empty());
  frames(1);
  EXPECT_EQ(named("Grunt"), nullptr);
}

// ---- Speed and walking ----------------------------------------------------------------------------------

TEST_F(ZibEnemyTest, SetSpeedCapsABossAtTwoAndNoOtherEnemy) {
  // The cap depends on the first child having exactly the tag "Boss". "Grunt" carries a longer tag
  // on its first child and the right tag on its second, and "Bare" has no child at all, so neither
  // is capped.
  start(enemy("Boss", "", false, "", R"([{"name": "Crown", "tag": "Boss"}, {"name": "Model"}])") + ", " +
        enemy("Grunt", "", false, "", R"([{"name": "Model", "tag": "Boss2"}, {"name": "Hat", "tag": "Boss"}])") + ", " +
        enemy("Bare", "", false, "", "[]"));
  struct Case {
    const char* name;
    float setValue;
    float moveSpeed;
  };
  // The rows for the boss lie on both sides of the limit and on it. Going from 5 down to 1.5 on
  // the same object shows that the cap applies to each message afresh and does not stick.
  const Case cases[] = {{"Boss", 5, 2},         {"Boss", 1.5f, 1.5f}, {"Boss", 2, 2},
                        {"Boss", 1.99f, 1.99f}, {"Grunt", 5, 5},      {"Bare", 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.setValue));
    // No frame has run since start(), so the speed must be accepted and capped even before the
    // enemy's scene start.
    platform::send(object(c.name), "SetSpeed", c.setValue, platform::Receiver::Required);
    EXPECT_EQ(enemyNamed(c.name).moveSpeed, c.moveSpeed);
  }
}

TEST_F(ZibEnemyTest, TheMoveClipSpeedFollowsTheWalkingSpeedOnThePlayerAndTheAnimator) {
  writeTemplate("Walker", R"({"name": "Walker", "tag": "Enemy", "layer": "Enemy",
      "components": [{"type": "AnimationPlayer", "playAutomatically": false}, {"type": "Animator"},
                     {"type": "ZibEnemy", "moveAnimation": {"clip": "walk"}}],
      "children": [{"name": "Model"}]})");
  start();
  frames(1);
  // "SetSpeed" arrives before the clone's scene start registers the move clip; the speed waits for it.
  platform::GameObject& walker = spawn("Walker", {0, 0, 10}, 1.0f);
  frames(1);
  auto& clips = *walker.getComponent<platform::AnimationPlayer>();
  auto& animator = *walker.getComponent<platform::Animator>();
  ASSERT_NE(clips.clip("walk"), nullptr);
  // The expected clip speeds fit 1 + 0.2 x walking speed: 1 + 0.2 x 1 = 1.2 here and 1 + 0.2 x 5 =
  // 2.0 below. The player and the animator have to receive the same value.
  EXPECT_FLOAT_EQ(clips.speed("walk"), 1.2f);
  EXPECT_FLOAT_EQ(animator.getFloat("SpeedMultiplier"), 1.2f);

  // The move clip is registered by now, so the new speed shows at once, without another frame.
  platform::send(walker, "SetSpeed", 5.0f, platform::Receiver::Required);
  EXPECT_FLOAT_EQ(clips.speed("walk"), 2.0f);
  EXPECT_FLOAT_EQ(animator.getFloat("SpeedMultiplier"), 2.0f);
}

TEST_F(ZibEnemyTest, TheSpawnClipHoldsTheEnemyStillForItsLengthThenItWalksDownItsLane) {
  writeTemplate("Spawner", R"({"name": "Spawner", "tag": "Enemy", "layer": "Enemy",
      "components": [{"type": "AnimationPlayer", "playAutomatically": false},
                     {"type": "ZibEnemy", "spawnAnimation": {"clip": "spawn"}, "moveAnimation": {"clip": "walk"}}],
      "children": [{"name": "Model"}]})");
  start();
  frames(1);
  spawn("Spawner", {0, 0, 10}, 1.0f);
  frames(1);  // its scene start: the 1.5 s spawn clip begins
  auto& spawner = component<ZibEnemy>("Spawner");
  // The clip lasts 1.5 / 0.02 = 75 frames after the scene start, so 74 frames stop one short of
  // its end. The position is compared exactly, since a spawning enemy must not move at all.
  frames(74);  // 1.48 s
  EXPECT_TRUE(spawner.isSpawning);
  EXPECT_EQ(z("Spawner"), 10.0f);
  frames(1);  // 1.5 s
  EXPECT_FALSE(spawner.isSpawning);
  // Ten frames at speed 1 cover 10 x 0.02 = 0.2, from z = 10 to 9.8. The frame that ended the
  // spawn added no step of its own.
  frames(10);
  // Turned 180 degrees by the spawner, its forward axis points down the lane toward z = 0.
  EXPECT_NEAR(z("Spawner"), 10.0f - 10 * 0.02f, 1e-4);
  EXPECT_NEAR(object("Spawner").transform().position().x, 0.0f, 1e-5);
}

TEST_F(ZibEnemyTest, MissingClipsCountAsZeroSecondsAndAnEnemyWithoutAnAnimationPlayerWaitsForEndSpawning) {
  // "Animated" has an animation player but no spawn clip, "Still" has no animation player to time
  // its spawn, and "Unshod" has a spawn clip but no move clip. They are placed in the scene
  // without the spawner, so the rotation of 180 degrees that points them down the lane is written
  // out, and each has its own x.
  start(enemy("Animated", R"("moveAnimation": {"clip": "walk"})", true,
              R"({"position": [0, 0, 10], "rotation": [0, 180, 0]})") +
        ", " + enemy("Still", "", false, R"({"position": [3, 0, 10], "rotation": [0, 180, 0]})") + ", " +
        enemy("Unshod", R"("spawnAnimation": {"clip": "appear"})", true,
              R"({"position": [6, 0, 10], "rotation": [0, 180, 0]})"));
  // No move clip to speed up: the walking speed is set all the same.
  platform::send(object("Unshod"), "SetSpeed", 2.0f, platform::Receiver::Required);
  frames(2);  // scene start, then the next frame ends the spawn without a clip
  EXPECT_FALSE(enemyNamed("Animated").isSpawning);
  EXPECT_EQ(component<platform::AnimationPlayer>("Animated").playing(), "walk");
  frames(10);
  EXPECT_LT(z("Animated"), 10.0f);
  EXPECT_TRUE(enemyNamed("Still").isSpawning);
  EXPECT_EQ(z("Still"), 10.0f);

  // The message takes the place of the missing clip end, and from then on the enemy walks at the
  // default speed of 1.
  platform::send(object("Still"), "EndSpawning", {}, platform::Receiver::Required);
  frames(10);
  EXPECT_NEAR(z("Still"), 10.0f - 10 * 0.02f, 1e-4);

  // The 0.5 s spawn clip held it; without a move clip to return to, it walks on at its speed.
  EXPECT_TRUE(enemyNamed("Unshod").isSpawning);
  // So far 2 + 10 + 10 = 22 frames have run, at most 0.44 s, which is still inside the 0.5 s clip.
  // The 15 frames below bring the total to 0.74 s.
  EXPECT_EQ(z("Unshod"), 10.0f);
  frames(15);
  EXPECT_FALSE(enemyNamed("Unshod").isSpawning);
  EXPECT_LT(z("Unshod"), 10.0f);
  EXPECT_EQ(enemyNamed("Unshod").moveSpeed, 2.0f);
  EXPECT_TRUE(lines(LogLevel::Warning).empty());
  EXPECT_TRUE(lines(LogLevel::Error).empty());
}

TEST_F(ZibEnemyTest, TheSharedMultiplierSlowsEveryEnemyButOnlyTheReceiversClipAndOutlivesTheScene) {
  // Both enemies get the same fields, so a difference between them can come from nothing but which
  // one received the message.
  const std::string fields = R"("moveAnimation": {"clip": "walk"})";
  start(enemy("A", fields, true, R"({"position": [0, 0, 10], "rotation": [0, 180, 0]})") + ", " +
        enemy("B", fields, true, R"({"position": [3, 0, 10], "rotation": [0, 180, 0]})"));
  frames(3);
  // The factor belongs to the class and the message goes to A alone. B therefore walks slower too,
  // but its clip speed is not recomputed.
  platform::send(object("A"), "SetSpeedMultiplier", 0.2f, platform::Receiver::Required);
  EXPECT_EQ(ZibEnemy::speedMultiplier, 0.2f);
  const float a = z("A");
  const float b = z("B");
  frames(10);
  // At a fifth of the speed, ten frames cover 0.04 instead of 0.2. A's clip follows the slowed
  // speed of 1 x 0.2, giving 1 + 0.2 x 0.2 = 1.04.
  EXPECT_NEAR(a - z("A"), 10 * 0.02f * 0.2f, 1e-4);
  EXPECT_NEAR(b - z("B"), 10 * 0.02f * 0.2f, 1e-4);
  EXPECT_FLOAT_EQ(component<platform::AnimationPlayer>("A").speed("walk"), 1.04f);
  EXPECT_FLOAT_EQ(component<platform::AnimationPlayer>("B").speed("walk"), 1.0f) << "B never got a speed update";

  // The class keeps it across a scene load (the stand-in controller does not reset it).
  world().loadScene("Arena");
  // The new enemies must get past their scene start and the end of their spawn before the starting
  // position is read, or standing frames would count as slow walking.
  frames(4);
  const float fresh = z("A");
  frames(10);
  EXPECT_NEAR(fresh - z("A"), 10 * 0.02f * 0.2f, 1e-4);
}

// ---- Contact --------------------------------------------------------------------------------------------

TEST_F(ZibEnemyTest, ContactWithTheTouchTargetRunsTheTouchFunctionsAttackClipAndSoundAndTheEnemyWalksOn) {
  // "Rock" and "Hero" are kept 20 units to either side of the lane, so contact comes about through
  // touch() alone. The touch function names no target tag, and its message goes to the controller.
  start(enemy("Grunt",
              R"("moveAnimation": {"clip": "walk"}, "attackAnimation": {"clip": "attack"},
                 "soundHitTarget": {"sound": "hitTarget"},
                 "touchFunctions": [{"functionName": "ChangeScore", "functionParameter": 5}])",
              true, R"({"position": [0, 0, 10], "rotation": [0, 180, 0]})") +
        R"(, {"name": "Rock", "tag": "Enemy", "layer": "Default", "transform": {"position": [20, 0, 0]},
              "components": [{"type": "Collider", "isTrigger": true}]},
             {"name": "Hero", "tag": "Player", "layer": "Player", "transform": {"position": [-20, 0, 0]},
              "components": [{"type": "Collider", "isTrigger": true}]})");
  // Gives the enemy time for its scene start and the end of its spawn, so that "walk" is the clip
  // a contact would interrupt.
  frames(3);
  auto& clips = component<platform::AnimationPlayer>("Grunt");

  touch(object("Grunt"), object("Rock"));
  EXPECT_TRUE(controller().received.empty()) << "another tag does nothing";
  EXPECT_EQ(playsOf("hitTarget"), 0u);
  EXPECT_EQ(clips.playing(), "walk");

  touch(object("Grunt"), object("Hero"));
  EXPECT_EQ(controller().scores, std::vector<std::int32_t>{5});
  EXPECT_EQ(playsOf("hitTarget"), 1u);
  EXPECT_EQ(clips.playing(), "attack");
  const float atContact = z("Grunt");
  // Fifty frames are 1 s, which leaves another 0.5 s after the attack clip for the fade.
  frames(50);  // the attack clip's 0.5 s, then the move clip fades back in
  EXPECT_EQ(clips.playing(), "walk");
  EXPECT_LT(z("Grunt"), atContact) << "it neither stops nor dies";
  EXPECT_NE(named("Grunt"), nullptr);
}

}  // namespace
