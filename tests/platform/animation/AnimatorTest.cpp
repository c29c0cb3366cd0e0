/*
 * Checks the animator's state machine by running one enemy object with three states through fixed
 * frames. The object begins in "Spawn", which leads on to "Idle" and sends a message when its clip
 * ends, while "Die" has no successor and stays at its end. Progress is read as normalized time,
 * the played time divided by the clip's length. A listener component on the same object records
 * how often the end message came and which state was current then.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationFixture.hpp"

namespace {

using animationtest::AnimationFixture;
using animationtest::holdClip;
using animationtest::rampClip;
using Wrap = platform::AnimationClip::Wrap;

// Counts the end message of an animator state, as an enemy's EndSpawning would receive it.
class SpawnListener final : public platform::Behaviour {
 public:
  // The message is registered under its name with a pointer to the method, which lets the
  // animator's "endMessage" text reach it without knowing this class.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<SpawnListener>("SpawnListener").message("EndSpawning", &SpawnListener::EndSpawning);
    return info;
  }
  void EndSpawning() {
    ++ends;
    // Taken during the call, since only then can the order of state change and message be seen.
    stateWhenCalled = gameObject().getComponent<platform::Animator>()->currentState();
  }
  int ends = 0;
  std::string stateWhenCalled;
};

class AnimatorTest : public AnimationFixture {
 protected:
  // Types and clips must be registered before animated() builds its object, whose JSON refers to
  // them by name. The lengths of 2, 0.5 and 1 s are the divisors behind the normalized times
  // below.
  AnimatorTest() {
    types_.add<SpawnListener>();
    clips_.add(rampClip("idle", 2.0f, Wrap::Loop));
    clips_.add(rampClip("spawn", 0.5f, Wrap::Once));
    clips_.add(holdClip("die", {0, -1, 0}, 1.0f, Wrap::Once));
  }
  // "Spawn" is listed second, so starting there proves that "defaultState" is used and not the
  // list order. "Idle" names a speed parameter that the object doesn't declare, which one test
  // relies on.
  platform::Animator& animated() {
    platform::GameObject& object = build(R"([{"name": "Enemy",
        "components": [{"type": "Animator", "defaultState": "Spawn",
                        "states": [{"state": "Idle", "clip": {"clip": "idle"}, "speedParameter": "SpeedMultiplier"},
                                   {"state": "Spawn", "clip": {"clip": "spawn"}, "next": "Idle",
                                    "endMessage": "EndSpawning"},
                                   {"state": "Die", "clip": {"clip": "die"}}],
                        "parameters": [{"name": "Health", "value": 3}]},
                       {"type": "SpawnListener"}],
        "children": [{"name": "Model"}]}])");
    return *object.getComponent<platform::Animator>();
  }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndAtItsEndGoesToTheNextStateAndSendsTheEndMessage) {
  platform::Animator& animator = animated();
  auto& listener = *animator.gameObject().getComponent<SpawnListener>();
  // The default state is entered while the object is built, before a frame has run.
  EXPECT_EQ(animator.currentState(), "Spawn");
  frames(1, 0.25);
  // 0.25 s of the 0.5 s clip.
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
  EXPECT_EQ(listener.ends, 0);
  frames(1, 0.25);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(listener.ends, 1);
  // The animator has already moved on when it sends the message, so a handler that reads or
  // changes the state works on "Idle".
  EXPECT_EQ(listener.stateWhenCalled, "Idle");
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);  // the next state starts from its beginning
  frames(4, 0.25);
  // Another second passes in the looping state without a second message. That second is half of
  // the 2 s clip.
  EXPECT_EQ(listener.ends, 1);
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, PlaySwitchesStatesAtOnceAndAnUnknownStateChangesNothing) {
  platform::Animator& animator = animated();
  frames(1, 0.25);
  // play() doesn't wait for "Spawn" to end, and the new state starts at time 0.
  EXPECT_TRUE(animator.play("Die"));
  EXPECT_TRUE(animator.isInState("Die"));
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
  frames(2, 0.25);
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
  EXPECT_TRUE(animator.play("Die"));  // already there: keeps its time
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);

  // An unknown state returns false and logs a warning; the current state stays.
  EXPECT_FALSE(animator.play("Jump"));
  EXPECT_EQ(animator.currentState(), "Die");
  EXPECT_TRUE(capture_.contains(platform::LogLevel::Warning, "has no state \"Jump\""));

  frames(4, 0.25);  // a once state without `next` stays at its end, holding its last pose
  EXPECT_EQ(animator.currentState(), "Die");
  // 1.5 s have passed on a 1 s clip, but a once state stops counting at 1.
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
  EXPECT_EQ(animator.model()->transform().localPosition(), platform::Vec3(0, -1, 0));
}

TEST_F(AnimatorTest, FloatParametersAreSetAndReadByNameAndDriveTheStateSpeed) {
  platform::Animator& animator = animated();
  EXPECT_FLOAT_EQ(animator.getFloat("Health"), 3.0f);
  // A name that was never set reads 0, so hasParameter() is the way to tell a missing parameter
  // from a zero one.
  EXPECT_FLOAT_EQ(animator.getFloat("Unset"), 0.0f);
  EXPECT_FALSE(animator.hasParameter("SpeedMultiplier"));

  animator.play("Idle");
  frames(2, 0.25);  // no SpeedMultiplier yet: normal speed
  // 0.5 s of a 2 s clip. The missing parameter must not be read as speed 0, which would freeze the
  // state.
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.25f);
  // Setting a parameter that wasn't declared creates it, and the running state follows it from the
  // next frame.
  animator.setFloat("SpeedMultiplier", 2.0f);
  EXPECT_FLOAT_EQ(animator.getFloat("SpeedMultiplier"), 2.0f);
  frames(2, 0.25);
  // 0.5 s at speed 2 adds 1 s: 1.5 of 2 s is 0.75.
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.75f);
  frames(2, 0.25);  // loops count on: the second loop is a quarter done
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.25f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimatorAndItsEndMessages) {
  platform::Animator& animator = animated();
  auto& listener = *animator.gameObject().getComponent<SpawnListener>();
  frames(1, 0.25);
  world().clock().setTimeScale(0.0f);
  // 2.5 s of frames would end the 0.5 s clip several times over if they counted.
  frames(10, 0.25);
  EXPECT_EQ(animator.currentState(), "Spawn");
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
  EXPECT_EQ(listener.ends, 0);
  world().clock().setTimeScale(1.0f);
  // The remaining 0.25 s finish the clip, so the message comes once and the frozen time isn't made
  // up.
  frames(1, 0.25);
  EXPECT_EQ(listener.ends, 1);
}

}  // namespace
