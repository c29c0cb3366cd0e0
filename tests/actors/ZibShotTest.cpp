/*
 * Plays scenes built from JSON strings in which parked shots are brought into contact with
 * enemies, a pickup and a wall, and checks what each contact leaves behind: the log line, the
 * health, the sounds, the Spark effects and the removals. The helpers write one object each, and a
 * test joins them with commas into the list it gives to start. Each test runs one frame before it
 * makes a contact. Sound and Spark counts add up over a whole test, so checks on a single contact
 * compare the count before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorsFixture.hpp"
#include "actors/ZibEnemy.hpp"
#include "platform/core/Log.hpp"

namespace {

using actorstest::ActorsFixture;
using platform::LogLevel;
using platform::Vec3;
using Quorrel::ZibEnemy;
using Lines = std::vector<std::string>;

// A shot at rest (its rigid body has no velocity) parked at `x` on the near line, with the given ZibShot fields.
std::string shot(const std::string& name, int x, const std::string& fields = "") {
  // The shot waits at z -20 and the targets stand at z 5, so nothing meets until a test brings the
  // two together. `fields` goes inside the ZibShot component after a comma, so it must be bare
  // pairs such as "shotDamage": 0, without braces or a leading comma.
  return R"({"name": ")" + name + R"(", "tag": "Shot", "layer": "Shot", "transform": {"position": [)" +
         std::to_string(x) + R"(, 0, -20]}, "components": [{"type": "RigidBody", "useGravity": false},
          {"type": "Collider", "shape": "sphere", "size": [0.2, 0.2, 0.2], "isTrigger": true},
          {"type": "ZibShot", "hitEffect": {"template": "Spark"}, "soundHit": {"sound": "hit"})" +
         (fields.empty() ? "" : ", " + fields) + "}]}";
}
// A standing enemy (no animation player, so it never walks) at `x`, `z`.
std::string enemy(const std::string& name, int x, int z = 5) {
  return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy", "transform": {"position": [)" +
         std::to_string(x) + ", 0, " + std::to_string(z) + R"(]},
      "components": [{"type": "Collider", "isTrigger": true}, {"type": "ZibEnemy", "soundHurt": {"sound": "hurt"}}],
      "children": [{"name": "Model"}]})";
}

class ZibShotTest : public ActorsFixture {
 protected:
  // Each shot names this template as its hitEffect, so it has to exist before a contact; counting
  // objects named Spark then counts the effects.
  ZibShotTest() { writeTemplate("Spark", R"({"name": "Spark"})"); }
};

TEST_F(ZibShotTest, AShotSendsMinusItsDamageToWhateverItTouchesWhateverItsTargetTag) {
  struct Case {
    const char* what;
    const char* fields;
    const char* logged;
    float healthAfter;  // of a default enemy (3) that survives
    bool dead;
    std::size_t hurtSounds;
  };
  // Health is 3 minus the damage: 3 - 1 = 2, 3 - 0 = 3 and 3 + 2 = 5, while the default 5 is more
  // than the enemy has. The hurt sound is expected only where health drops.
  const Case cases[] = {
      {"a default shot kills at once", "", "shot dammange -5", 0, true, 1},
      {"its target tag is read by nothing", R"("targetTag": "Boss", "shotDamage": 1)", "shot dammange -1", 2, false, 1},
      {"damage 0 sends -0, no hurt", R"("shotDamage": 0)", "shot dammange -0", 3, false, 0},
      {"negative damage heals", R"("shotDamage": -2)", "shot dammange 2", 5, false, 0},
  };
  std::string objects;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Pairs stand 10 units apart, so a shot meets only the enemy with its own number.
    const int x = static_cast<int>(i) * 10;
    objects += (i == 0 ? "" : ", ") + shot("S" + std::to_string(i), x, cases[i].fields) + ", " +
               enemy("E" + std::to_string(i), x);
  }
  start(objects);
  frames(1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string n = std::to_string(i);
    // Taken before the contact, because a killed enemy can't be looked up afterwards; it is read
    // again only when the enemy survives.
    auto& target = component<ZibEnemy>("E" + n);
    const std::size_t hurtBefore = playsOf("hurt");
    const std::size_t sparksBefore = countNamed("Spark");
    capture_.clear();
    touch(object("E" + n), object("S" + n));

    ASSERT_FALSE(capture_.lines().empty());
    EXPECT_EQ(capture_.lines()[0].text, c.logged);
    EXPECT_EQ(named("S" + n), nullptr) << "removed at the end of the frame of its contact";
    // A killed enemy is gone with the frame of the contact; a living one shows the change.
    EXPECT_EQ(named("E" + n) == nullptr, c.dead);
    if (!c.dead) {
      EXPECT_EQ(target.health, c.healthAfter);
    }
    EXPECT_EQ(playsOf("hurt") - hurtBefore, c.hurtSounds);
    EXPECT_EQ(countNamed("Spark") - sparksBefore, 1u);
  }
  EXPECT_EQ(playsOf("hit"), std::size(cases));
  // Only the default shot in the first case kills; the other three enemies live.
  EXPECT_EQ(controller().killCount, 1);
}

TEST_F(ZibShotTest, AShotTouchingSomethingWithoutAChangeHealthReceiverIsRemovedWithoutAnError) {
  start(shot("AtPickup", 0) + ", " + shot("AtWall", 10) +
        R"(, {"name": "Gem", "tag": "Pickup", "layer": "Pickup", "transform": {"position": [0, 0, 5]},
              "components": [{"type": "Collider", "isTrigger": true}, {"type": "ZibItem"}],
              "children": [{"name": "Model"}]},
             {"name": "Wall", "transform": {"position": [10, 0, 5]}, "components": [{"type": "Collider"}]})");
  frames(1);
  // Read after the first frame, so that only movement following the contact can make the later
  // comparison fail.
  const Vec3 gemAt = object("Gem").transform().position();
  capture_.clear();
  touch(object("Gem"), object("AtPickup"));
  touch(object("Wall"), object("AtWall"));
  frames(10);

  EXPECT_EQ(named("AtPickup"), nullptr);
  EXPECT_EQ(named("AtWall"), nullptr);
  EXPECT_EQ(countNamed("Spark"), 2u);
  EXPECT_EQ(playsOf("hit"), 2u);
  // The shot logs its message even when nothing on the other side takes the damage, so two
  // contacts give two lines.
  EXPECT_EQ(lines(LogLevel::Info), (Lines{"shot dammange -5", "shot dammange -5"}));
  EXPECT_TRUE(lines(LogLevel::Warning).empty());
  EXPECT_TRUE(lines(LogLevel::Error).empty());
  // The pickup ignores the damage: it is still there, uncollected, where it stood (it has no clip, so it
  // never walks).
  ASSERT_NE(named("Gem"), nullptr);
  EXPECT_EQ(object("Gem").transform().position(), gemAt);
  EXPECT_TRUE(controller().received.empty());
}

TEST_F(ZibShotTest, AShotTouchingTwoEnemiesInOneStepDamagesBoth) {
  start(shot("Shot", 0) + ", " + enemy("Left", 0) + R"(, {"name": "Right", "tag": "Enemy", "layer": "Enemy",
        "transform": {"position": [0.5, 0, 5]}, "components": [{"type": "Collider", "isTrigger": true},
        {"type": "ZibEnemy"}], "children": [{"name": "Model"}]})");
  frames(1);
  // x 0.25 is halfway between Left at 0 and Right at 0.5, so the next frame finds both contacts at
  // once. The shot's removal waits for the end of the frame, which lets the second contact count
  // too.
  object("Shot").transform().setPosition({0.25f, 0, 5});
  frames(1);

  EXPECT_EQ(controller().killCount, 2);
  EXPECT_EQ(countNamed("Spark"), 2u);
  EXPECT_EQ(named("Left"), nullptr);
  EXPECT_EQ(named("Right"), nullptr);
}

}  // namespace
