/*
 * The player is driven by "Shoot" and "Die" messages, and the tests look at what this leaves in
 * the scene: clones of the shot and effect templates, sounds with their pitch, clips, log lines
 * and the controller's messages. A shot needs a living player, a rate counter that frames have
 * filled to 0.2 s and a template for its type, so tests run frames between start() and the first
 * shot they expect. Death takes effect inside the send, but removal waits for the death clip, so
 * the time between the two is checked separately.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actors/ActorsFixture.hpp"
#include "actors/ZibPlayer.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/RigidBody.hpp"

namespace {

using actorstest::ActorsFixture;
using actorstest::ControllerStandIn;
using platform::LogLevel;
using platform::MessageArg;
using platform::Vec3;
using Quorrel::ZibPlayer;

// A player named `name` at `position` with the given ZibPlayer fields and further components (JSON fragments).
std::string player(const std::string& name, const std::string& position, const std::string& fields,
                   const std::string& components = "", const std::string& children = "[]") {
  // `shotObjects` holds one template, so 0 is the valid shot type. `components` goes in ahead of
  // ZibPlayer and gets its comma here, so it is passed without a trailing one.
  return R"({"name": ")" + name + R"(", "tag": "Player", "layer": "Player", "transform": {"position": )" + position +
         R"(}, "components": [{"type": "Collider", "isTrigger": true}, )" + components +
         (components.empty() ? "" : ", ") + R"({"type": "ZibPlayer", "shotObjects": [{"template": "Bolt"}])" +
         (fields.empty() ? "" : ", " + fields) + R"(}], "children": )" + children + "}";
}

class ZibPlayerTest : public ActorsFixture {
 protected:
  // The templates are written before any test calls start(), so that they are there for the shots
  // and deaths to clone.
  ZibPlayerTest() {
    // A shot turned sideways, so a test can see that the flight ignores the template's rotation.
    writeTemplate("Bolt", R"({"name": "Bolt", "tag": "Shot", "layer": "Shot", "transform": {"rotation": [0, 90, 0]},
        "components": [{"type": "RigidBody", "useGravity": false},
                       {"type": "Collider", "shape": "sphere", "size": [0.2, 0.2, 0.2], "isTrigger": true},
                       {"type": "ZibShot"}]})");
    writeTemplate("Flash", R"({"name": "Flash"})");
    writeTemplate("Wreck", R"({"name": "Wreck"})");
  }
  void shoot(const std::string& name, std::int32_t type = 0) {
    platform::send(object(name), "Shoot", type, platform::Receiver::Required);
  }
  void die(const std::string& name) { platform::send(object(name), "Die", {}, platform::Receiver::Required); }
  // The clone of that name made last.
  platform::GameObject* newest(const std::string& name) {
    // The search does not stop at the first match: later clones come later in the list, so the
    // last match is the newest. It returns null if nothing has that name.
    platform::GameObject* found = nullptr;
    for (const auto& candidate : objects().objects()) {
      if (candidate->name() == name) found = candidate.get();
    }
    return found;
  }
};

TEST_F(ZibPlayerTest, TheShotRateIsCountedInWholeFramesFromSceneStart) {
  struct Case {
    double frameSeconds;
    std::vector<int> shotFrames;  // after which frames a "Shoot" sent every frame fires
  };
  // Frames of 0.15 s: 0.15 is below the rate, 0.30 is not, so the shots come 0.30 s apart.
  const Case cases[] = {{0.15, {1, 3, 5, 7}}, {0.25, {0, 1, 2, 3, 4, 5, 6, 7}}, {0.1, {1, 3, 5, 7}}};
  // At 0.25 s each frame reaches the rate alone. At 0.1 s the second frame gives exactly 0.2,
  // which is enough. At 0.15 s a shot at 0.30 sets the counter back to zero; if the spare 0.10
  // were kept, frame 2 would already fire at 0.25.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    start(player("Hero", "[0, 0, 0]", R"("shootEffect": {"template": "Flash"})"));
    shoot("Hero");  // before its scene start
    std::vector<int> fired;
    for (int frame = 0; frame < 8; ++frame) {
      frames(1, c.frameSeconds);
      // Earlier shots may still be flying, so a new one is recognised by the count rising across
      // the send.
      const std::size_t before = countNamed("Bolt");
      shoot("Hero");
      if (countNamed("Bolt") > before) fired.push_back(frame);
    }
    EXPECT_EQ(fired, c.shotFrames);
    // Idle, the counter stops at the first frame that reaches the rate.
    frames(5, c.frameSeconds);
    // The last shot emptied the counter, so after five idle frames of 0.15 s it holds 0.30, not
    // 0.75. The limits allow for an overshoot of less than one frame.
    EXPECT_GE(component<ZibPlayer>("Hero").shootRateCount, 0.2f);
    EXPECT_LT(component<ZibPlayer>("Hero").shootRateCount, 0.2f + c.frameSeconds);
  }
}

TEST_F(ZibPlayerTest, AShotLeavesTheMuzzleOrThePlayerAndFliesDownTheLanesWhateverItsTemplatesRotation) {
  // Hero's muzzle lies at (2, 0, 0) + (0, 0.5, 1) = (2, 0.5, 1). Bare has neither a muzzle nor a
  // shot speed, so its shot starts at the player itself with the default speed of 10.
  start(player("Hero", "[2, 0, 0]",
               R"("shootEffect": {"template": "Flash"}, "shotSource": {"ref": "Muzzle"}, "shotSpeed": 12)", "",
               R"([{"name": "Muzzle", "transform": {"position": [0, 0.5, 1]}}])") +
        ", " + player("Bare", "[-2, 0, 0]", R"("shootEffect": {"template": "Flash"})"));
  frames(15);  // 0.3 s: both may shoot

  struct Case {
    const char* shooter;
    Vec3 muzzle;
    float speed;
  };
  const Case cases[] = {{"Hero", {2, 0.5f, 1}, 12}, {"Bare", {-2, 0, 0}, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shooter);
    shoot(c.shooter);
    // The first shooter's bolt is still in the scene when the second fires, so a plain lookup by
    // name could return the wrong one. The start position is checked before the frame that moves
    // the bolt.
    platform::GameObject* bolt = newest("Bolt");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->transform().position(), c.muzzle);
    EXPECT_EQ(newest("Flash")->transform().position(), c.muzzle) << "the muzzle effect appears with the shot";
    EXPECT_NEAR(bolt->transform().eulerAngles().y, 90.0f, 1e-3) << "the template's rotation is kept";
    frames(1);
    EXPECT_NEAR(bolt->getComponent<platform::RigidBody>()->velocity().z, c.speed, 1e-4);
    // One frame carries Hero's shot 12 x 0.02 = 0.24 along z. The unchanged x below shows that the
    // template's turn of 90 degrees did not steer it sideways.
    EXPECT_NEAR(bolt->transform().position().z, c.muzzle.z + c.speed * 0.02f, 1e-4);
    EXPECT_NEAR(bolt->transform().position().x, c.muzzle.x, 1e-4);
  }
}

TEST_F(ZibPlayerTest, EachShotDrawsItsPitchAndTheDeathSoundPlaysAtTheLastShotsPitch) {
  start(player(
      "Hero", "[0, 0, 0]",
      R"("shootEffect": {"template": "Flash"}, "soundShoot": {"sound": "shoot"}, "soundDie": {"sound": "death"})"));
  for (int i = 0; i < 6; ++i) {
    // Fifteen frames are 0.3 s, above the rate of 0.2 s, so none of the six shots is refused.
    frames(15);
    shoot("Hero");
  }
  std::set<float> pitches;
  for (const auto& play : plays()) {
    if (play.clip != "shoot") continue;
    EXPECT_GE(play.pitch, 0.9f);
    EXPECT_LE(play.pitch, 1.1f);
    pitches.insert(play.pitch);
  }
  EXPECT_EQ(playsOf("shoot"), 6u);
  // The set drops equal pitches. Asking for more than one distinct value, not six, leaves room for
  // a chance repeat.
  EXPECT_GT(pitches.size(), 1u) << "drawn anew for each shot";
  // Read before the death, while the last sound played is still that of the last shot.
  const float lastPitch = plays().back().pitch;

  die("Hero");
  frames(1);
  ASSERT_EQ(plays().back().clip, "death");
  EXPECT_EQ(plays().back().pitch, lastPitch);
}

TEST_F(ZibPlayerTest, DyingSendsGameOverOnceAndFirstThenRemovesThePlayerAfterItsDeathClip) {
  start(player(
      "Hero", "[1, 0, 3]",
      R"("shootEffect": {"template": "Flash"}, "soundDie": {"sound": "death"}, "deathEffect": {"template": "Wreck"},
                  "idleAnimation": {"clip": "idle"}, "dieAnimation": {"clip": "die"})",
      R"({"type": "AnimationPlayer", "playAutomatically": false})", R"([{"name": "Model"}])"));
  frames(10);
  auto& clips = component<platform::AnimationPlayer>("Hero");
  EXPECT_EQ(clips.playing(), "idle");

  // The starting value of 99 cannot pass for a real count, so the check for 0 fails if the hook
  // never runs.
  std::size_t deathSoundsAtGameOver = 99;
  // The hook runs while "GameOver" is being handled, which fixes the order: the controller hears
  // of the death before the death sound starts.
  ControllerStandIn::onGameOver() = [&] { deathSoundsAtGameOver = playsOf("death"); };
  die("Hero");
  EXPECT_TRUE(controller().runLost) << "the controller's routine took its first step inside the send";
  EXPECT_EQ(deathSoundsAtGameOver, 0u) << "before the death sound";
  ASSERT_EQ(controller().names(), std::vector<std::string>{"GameOver"});
  EXPECT_EQ(controller().received[0].arg.kind(), MessageArg::Kind::Float);
  EXPECT_EQ(controller().received[0].arg.asFloat(), 1.5f);

  // The player is still in the scene while its death clip runs, so both messages reach it and must
  // be turned away because it is dead.
  die("Hero");
  shoot("Hero");
  EXPECT_EQ(controller().count("GameOver"), 1u) << "a second death does nothing";
  EXPECT_EQ(countNamed("Bolt"), 0u) << "a dead player does not shoot";

  // The death clip lasts 2 s, or 100 frames, so 99 stop just short of its end. The wreck must
  // still be absent, since the effect belongs to the removal and not to the moment of death.
  frames(99);  // 1.98 s
  EXPECT_EQ(clips.playing(), "die");
  EXPECT_EQ(named("Wreck"), nullptr);
  frames(1);  // 2 s: removed at the end of this frame, leaving its death effect
  EXPECT_EQ(named("Hero"), nullptr);
  ASSERT_NE(named("Wreck"), nullptr);
  EXPECT_EQ(object("Wreck").transform().position(), Vec3(1, 0, 3));
  EXPECT_EQ(playsOf("death"), 1u);
}

TEST_F(ZibPlayerTest, WithoutADeathClipThePlayerStaysAndItsStateAnimatorSwitchesToDie) {
  // The state animator is given here without an animation player, the part that would time the
  // removal.
  start(player("Hero", "[0, 0, 0]", R"("shootEffect": {"template": "Flash"}, "dieAnimation": {"clip": "die"})",
               R"({"type": "Animator", "states": [{"state": "Idle", "clip": {"clip": "idle"}},
                                                  {"state": "Die", "clip": {"clip": "die"}}]})",
               R"([{"name": "Model"}])"));
  frames(2);
  die("Hero");
  // The state changes inside the send; no frame has run since.
  EXPECT_EQ(component<platform::Animator>("Hero").currentState(), "Die");
  // 150 frames are 3 s, well past the 2 s that the clip takes where an animation player runs it.
  frames(150);
  EXPECT_NE(named("Hero"), nullptr) << "no animation player, so no death clip to wait for";
  EXPECT_TRUE(component<ZibPlayer>("Hero").isDead);
}

TEST_F(ZibPlayerTest, AShotTypeWithoutATemplateFiresNothingAndAMissingMuzzleEffectOnlyWarns) {
  // The empty `fields` leave out the muzzle effect, which the second half of the test relies on.
  start(player("Hero", "[0, 0, 0]", ""));
  frames(15);
  // Type 1 lies just past the single template in the list, so it is refused with a warning.
  shoot("Hero", 1);
  EXPECT_EQ(countNamed("Bolt"), 0u);
  ASSERT_EQ(lines(LogLevel::Warning).size(), 1u);
  EXPECT_NE(lines(LogLevel::Warning)[0].find("shot type 1"), std::string::npos) << lines(LogLevel::Warning)[0];

  // The refused type left the rate counter alone, so this shot goes at once, without a muzzle effect.
  shoot("Hero", 0);
  EXPECT_EQ(countNamed("Bolt"), 1u);
  EXPECT_EQ(countNamed("Flash"), 0u);
  // One more warning joins the first, so the missing effect is reported once and does not stop the
  // shot. The assertion also guards the index used below.
  ASSERT_EQ(lines(LogLevel::Warning).size(), 2u);
  EXPECT_NE(lines(LogLevel::Warning)[1].find("shootEffect"), std::string::npos) << lines(LogLevel::Warning)[1];
  EXPECT_TRUE(lines(LogLevel::Error).empty());
}

}  // namespace
