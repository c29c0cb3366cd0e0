#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibIdleAnimation.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/core/Random.hpp"

namespace {

using platform::AnimationPlayer;
using Quorrel::ZibIdleAnimation;

constexpr double kFrame = 0.1;

// The object "Actor" with a model child, an animation player holding the random clips, and a
// ZibIdleAnimation with the intro and idle clips and the given random list.
class ZibIdleAnimationTest : public effectstest::EffectsFixture {
 protected:
  void startActor(const std::string& randomList, const std::string& intro = R"({"clip": "intro"})") {
    start(R"([{"name": "Actor", "components": [
        {"type": "AnimationPlayer", "playAutomatically": false,
         "clips": [{"clip": "jump"}, {"clip": "wave"}, {"clip": "spin"}]},
        {"type": "ZibIdleAnimation", "firstAnimation": )" +
          intro + R"(, "idleAnimation": {"clip": "idle"}, "randomAnimations": )" + randomList + R"(}],
        "children": [{"name": "Model"}]}])");
  }
  AnimationPlayer& player() { return component<AnimationPlayer>("Actor"); }
  ZibIdleAnimation& idle() { return component<ZibIdleAnimation>("Actor"); }
  // Runs frames until the idle clip has started (the intro lasts 1 s).
  void untilIdle() {
    for (int frame = 0; frame < 20 && player().playing() != "idle"; ++frame) frames(1, kFrame);
    ASSERT_EQ(player().playing(), "idle");
  }
};

TEST_F(ZibIdleAnimationTest, TheIntroPlaysForItsLengthThenTheIdleClip) {
  startActor("[]");
  EXPECT_EQ(player().clip("intro"), nullptr);
  frames(1, kFrame);  // scene start at 0.1 s
  EXPECT_NE(player().clip("intro"), nullptr) << "the intro and idle clips are added to the player";
  EXPECT_NE(player().clip("idle"), nullptr);
  EXPECT_EQ(player().playing(), "intro");
  frames(9, kFrame);
  EXPECT_EQ(player().playing(), "intro");
  frames(1, kFrame);  // 1.1 s: the intro's 1 s is over
  EXPECT_EQ(player().playing(), "idle");

  // An empty random list: the idle clip plays on and nothing is drawn.
  frames(300, kFrame);
  EXPECT_EQ(player().playing(), "idle");
  EXPECT_EQ(idle().animationDelay, 0.0f);
}

TEST_F(ZibIdleAnimationTest, RandomClipsFollowAfterGapsOfThreeToTenSecondsCountedFromTheEndOfTheLastClip) {
  startActor(R"([{"clip": "jump"}, {"clip": "wave"}])");
  untilIdle();
  const double idleStart = now();
  struct Pick {
    double at;
    float delay;
    std::string clip;
  };
  std::vector<Pick> picks;
  std::string last = "idle";
  while (now() < idleStart + 150.0) {
    frames(1, kFrame);
    const std::string playing = player().playing();
    if (!picks.empty()) {
      ASSERT_NE(playing, "idle") << "the idle clip never comes back once a random clip played";
    }
    if (playing != last && !playing.empty()) picks.push_back({now(), idle().animationDelay, playing});
    last = playing;
  }
  ASSERT_GE(picks.size(), 10u);
  double previousEnd = idleStart;
  bool sawJump = false;
  bool sawWave = false;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    SCOPED_TRACE(i);
    const Pick& pick = picks[i];
    EXPECT_GE(pick.delay, 3.0f);
    EXPECT_LE(pick.delay, 10.0f);
    // The wait ends in the first frame at or after the drawn delay.
    EXPECT_GE(pick.at - previousEnd, pick.delay - 1e-6);
    EXPECT_LT(pick.at - previousEnd, pick.delay + kFrame + 1e-6);
    previousEnd = pick.at + 0.5;  // each random clip lasts 0.5 s
    sawJump = sawJump || pick.clip == "jump";
    sawWave = sawWave || pick.clip == "wave";
  }
  EXPECT_TRUE(sawJump && sawWave);
}

TEST_F(ZibIdleAnimationTest, AnEmptyEntryPlaysNothingAndTheNextWaitStartsAtOnce) {
  startActor("[null]");
  untilIdle();
  double changedAt = now();
  float delay = idle().animationDelay;
  int cycles = 0;
  while (now() < changedAt + 40.0 && cycles < 5) {
    frames(1, kFrame);
    EXPECT_EQ(player().playing(), "idle");
    if (idle().animationDelay != delay) {
      SCOPED_TRACE(cycles);
      // No clip and no clip length between one wait and the next.
      EXPECT_GE(now() - changedAt, delay - 1e-6);
      EXPECT_LT(now() - changedAt, delay + kFrame + 1e-6);
      changedAt = now();
      delay = idle().animationDelay;
      ++cycles;
    }
  }
  EXPECT_EQ(cycles, 5);
}

TEST_F(ZibIdleAnimationTest, TheRandomPickStaysInsideTheList) {
  struct Case {
    const char* what;
    std::uint64_t seed;
    float draw;
    const char* clip;
  };
  // Seeds whose first draw is exactly 1 or exactly 0.
  const Case cases[] = {
      {"a draw of exactly 1 takes the last entry", 4201671, 1.0f, "spin"},
      {"a draw of exactly 0 takes the first entry", 12242825, 0.0f, "jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(platform::Random(c.seed).value(), c.draw);
    startActor(R"([{"clip": "jump"}, {"clip": "wave"}, {"clip": "spin"}])");
    untilIdle();
    // The loop is in its random wait; the next draw is the pick.
    objects().random().setSeed(c.seed);
    for (int frame = 0; frame < 120 && player().playing() == "idle"; ++frame) frames(1, kFrame);
    EXPECT_EQ(player().playing(), c.clip);
  }
}

TEST_F(ZibIdleAnimationTest, WithoutAnIntroClipTheIdleClipFollowsInTheNextFrame) {
  startActor("[]", "null");
  frames(1, kFrame);
  EXPECT_EQ(player().playing(), "");
  frames(1, kFrame);
  EXPECT_EQ(player().playing(), "idle");
}

TEST_F(ZibIdleAnimationTest, TheIntroAndTheRandomWaitHoldAtTimeScaleZero) {
  startActor(R"([{"clip": "jump"}])");
  frames(1, kFrame);
  setTimeScale(0.0f);
  frames(100, kFrame);
  EXPECT_EQ(player().playing(), "intro");
  setTimeScale(1.0f);
  frames(10, kFrame);
  ASSERT_EQ(player().playing(), "idle");

  // The random wait (at most 10 s) has begun; 20 s of frames with time standing still do not end it.
  const float delay = idle().animationDelay;
  ASSERT_GE(delay, 3.0f);
  setTimeScale(0.0f);
  frames(200, kFrame);
  EXPECT_EQ(player().playing(), "idle");
  EXPECT_EQ(idle().animationDelay, delay);
  setTimeScale(1.0f);
  for (int frame = 0; frame < 110 && player().playing() == "idle"; ++frame) frames(1, kFrame);
  EXPECT_EQ(player().playing(), "jump");
}

TEST_F(ZibIdleAnimationTest, AClipThePlayerHoldsUnderTheNameIsKept) {
  static const platform::AnimationClip ownIntro("intro", platform::AnimationClip::Wrap::Once, {}, 2.0f);
  startActor("[]");
  player().addClip(ownIntro);
  const std::size_t held = player().clipCount();
  frames(1, kFrame);
  EXPECT_EQ(player().clip("intro"), &ownIntro);
  EXPECT_EQ(player().clipCount(), held + 1) << "only the idle clip was missing";
  EXPECT_EQ(player().playing(), "intro");
}

TEST_F(ZibIdleAnimationTest, AnObjectWithoutAnAnimationPlayerDoesNothing) {
  start(R"([{"name": "Statue", "components": [{"type": "ZibIdleAnimation", "firstAnimation": {"clip": "intro"},
      "idleAnimation": {"clip": "idle"}, "randomAnimations": [{"clip": "jump"}]}]}])");
  frames(200, kFrame);
  EXPECT_EQ(component<ZibIdleAnimation>("Statue").animationDelay, 0.0f) << "no random loop";
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(errors().empty());
}

}  // namespace
