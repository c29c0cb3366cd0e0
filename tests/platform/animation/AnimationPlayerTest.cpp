/*
 * Drives animation players through simulated frames of fixed length and checks clip times, blend
 * weights and the resulting pose of the model child. The clips are chosen so that results can be
 * read as plain numbers: hold clips turn a blend into a weighted sum of offsets, and ramp clips
 * make the model's x equal to the clip time. Calls such as play(), crossFade() and setSpeed()
 * change the player's state, and the next frame advances the clips and writes the pose. Position
 * checks therefore follow a frame, while weights and playing flags can be read right after a call.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationFixture.hpp"
#include "platform/core/Routine.hpp"

namespace {

using animationtest::AnimationFixture;
using animationtest::holdClip;
using animationtest::rampClip;
using platform::AnimationClip;
using Wrap = platform::AnimationClip::Wrap;

// An empty subclass gives these tests their own suite name while the wrap tests below share the
// same fixture.
class AnimationPlayerTest : public AnimationFixture {};

TEST_F(AnimationPlayerTest, CrossFadeMovesWeightsLinearlyOverPointThreeSecondsAndBlendsTheOffsets) {
  auto& player = actor();
  player.addClip(clips_.add(holdClip("right", {1, 0, 0}, 2.0f, Wrap::Loop)));
  player.addClip(clips_.add(holdClip("left", {-1, 0, 0}, 2.0f, Wrap::Loop)));
  player.play("right");
  // One frame is needed before the check, because it is the frame that writes the clip's offset to
  // the model.
  frames(1, 0.15);
  ASSERT_FLOAT_EQ(model(player).localPosition().x, 1.0f);

  // No duration is passed, so the default fade applies: the weights below reach their ends after
  // 0.3 s.
  player.crossFade("left");
  struct Row {
    double at;
    float right;
    float left;
    bool rightPlays;
  };
  // The fade is linear: after 0.15 of 0.3 s both weights are 0.5. At 0.3 s the old clip has weight
  // 0 and counts as stopped, and the last row shows that nothing moves after that.
  const Row table[] = {
      {0.0, 1.0f, 0.0f, true}, {0.15, 0.5f, 0.5f, true}, {0.3, 0.0f, 1.0f, false}, {0.45, 0.0f, 1.0f, false}};
  for (const Row& row : table) {
    // The first row looks at the state straight after crossFade(), before a frame has run, so its
    // position check is skipped below.
    if (row.at > 0.0) frames(1, 0.15);
    SCOPED_TRACE("at " + std::to_string(row.at) + " s");
    EXPECT_NEAR(player.weight("right"), row.right, 1e-5);
    EXPECT_NEAR(player.weight("left"), row.left, 1e-5);
    EXPECT_EQ(player.isPlaying("right"), row.rightPlays);
    EXPECT_TRUE(player.isPlaying("left"));
    if (row.at > 0.0) {
      // The clips sit at x 1 and x -1, so the blend is the right weight minus the left weight, for
      // example 0.5 - 0.5 = 0 at half time.
      EXPECT_NEAR(model(player).localPosition().x, row.right - row.left, 1e-5);
    }
  }
  // playing() names the clip the fade went to.
  EXPECT_EQ(player.playing(), "left");
}

TEST_F(AnimationPlayerTest, CrossFadeDuringACrossFadeKeepsTheWeightsSummingToOne) {
  auto& player = actor();
  player.addClip(clips_.add(holdClip("a", {1, 0, 0}, 2.0f, Wrap::Loop)));
  player.addClip(clips_.add(holdClip("b", {0, 1, 0}, 2.0f, Wrap::Loop)));
  player.addClip(clips_.add(holdClip("c", {0, 0, 1}, 2.0f, Wrap::Loop)));
  player.play("a");
  player.crossFade("b");
  frames(1, 0.15);
  // The second fade starts while "a" and "b" both stand at 0.5. Both must now sink as "c" rises,
  // or the sum would leave 1 and the model would drift towards or past its rest pose.
  player.crossFade("c");
  for (int i = 0; i < 3; ++i) {
    frames(1, 0.1);
    EXPECT_NEAR(player.weight("a") + player.weight("b") + player.weight("c"), 1.0f, 1e-5);
  }
  // Three frames of 0.1 s make up the full fade time, counted from the second crossFade().
  EXPECT_NEAR(player.weight("c"), 1.0f, 1e-5);
  EXPECT_FALSE(player.isPlaying("a"));
  EXPECT_FALSE(player.isPlaying("b"));
}

TEST_F(AnimationPlayerTest, AOnceClipEndingMidFadeHandsItsPoseOnWithoutAJump) {
  auto& player = actor();
  player.addClip(clips_.add(holdClip("walk", {1, 0, 0}, 2.0f, Wrap::Loop)));
  // At 0.15 s this clip is only half as long as the default fade, so it ends while "walk" still
  // has weight.
  player.addClip(clips_.add(holdClip("hurt", {-1, 0, 0}, 0.15f, Wrap::Once)));
  player.play("walk");
  player.crossFade("hurt");
  frames(1, 0.15);  // halfway through the fade the hurt clip ends
  // The clip has ended, yet its last pose stays in the blend: 0.5 * 1 + 0.5 * -1 = 0. If it
  // dropped out, the model would jump towards "walk".
  EXPECT_FALSE(player.isPlaying("hurt"));
  EXPECT_NEAR(model(player).localPosition().x, 0.0f, 1e-5);
  frames(1, 0.075);
  // Three quarters through the fade "walk" keeps 0.25 and the held pose fills the other 0.75: 0.25
  // - 0.75 = -0.5.
  EXPECT_NEAR(player.weight("walk"), 0.25f, 1e-5);
  EXPECT_NEAR(model(player).localPosition().x, -0.5f, 1e-5);
  frames(1, 0.075);  // the walk has faded out: the model holds the hurt clip's last pose
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NEAR(model(player).localPosition().x, -1.0f, 1e-5);
}

// One wrap mode run for a number of frames, with the clip time, playing flag and model position
// expected at the end.
struct WrapCase {
  const char* name;
  Wrap wrap;
  int frames;  // of 0.3 s, on a clip of 1 s
  // A once clip that has ended reads 0 here, so the pose it holds shows only in modelX.
  float time;
  bool playing;
  float modelX;  // the ramp clip's offset shows where it stands; rest x is 0
};

class AnimationPlayerWrapTest : public AnimationFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AnimationPlayerWrapTest, OnceStopsAtItsEndHoldingTheLastPoseAndLoopStartsOver) {
  const WrapCase& c = GetParam();
  auto& player = actor();
  player.addClip(clips_.add(rampClip("ramp", 1.0f, c.wrap)));
  player.play("ramp");
  // play() came before the first frame, so that frame counts in full: two frames put the clip at
  // 0.6 s.
  frames(c.frames, 0.3);
  EXPECT_EQ(player.isPlaying(), c.playing);
  EXPECT_NEAR(player.time("ramp"), c.time, 1e-5);
  EXPECT_NEAR(model(player).localPosition().x, c.modelX, 1e-5);
}

// A loop keeps the remainder after whole lengths: 4 frames give 1.2 s, which reads 0.2, and 7
// frames give 2.1 s, which reads 0.1. A once clip goes back to time 0 and stops while the model
// stays at x 1.
INSTANTIATE_TEST_SUITE_P(
    Wraps, AnimationPlayerWrapTest,
    ::testing::Values(WrapCase{"OnceMidway", Wrap::Once, 2, 0.6f, true, 0.6f},
                      // Reaches 1.2 s: the clip ends and the model holds the pose of its last keyframe.
                      WrapCase{"OncePastTheEnd", Wrap::Once, 4, 0.0f, false, 1.0f},
                      WrapCase{"OnceLongAfter", Wrap::Once, 9, 0.0f, false, 1.0f},
                      WrapCase{"LoopMidway", Wrap::Loop, 2, 0.6f, true, 0.6f},
                      WrapCase{"LoopWrapped", Wrap::Loop, 4, 0.2f, true, 0.2f},
                      WrapCase{"LoopTwice", Wrap::Loop, 7, 0.1f, true, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationPlayerTest, ClipSpeedScalesPlaybackAndMaySetBeforeTheClipIsAdded) {
  auto& player = actor();
  player.setSpeed("walk", 2.0f);  // the clip arrives later, as an enemy's speed can arrive before its clips
  player.addClip(clips_.add(rampClip("walk", 4.0f, Wrap::Loop)));
  EXPECT_FLOAT_EQ(player.speed("walk"), 2.0f);
  player.play("walk");
  // Two frames of 0.25 s at speed 2 move the clip by 1 s.
  frames(2, 0.25);
  EXPECT_NEAR(player.time("walk"), 1.0f, 1e-5);

  // Speed 0 holds the time but doesn't stop the clip: isPlaying() stays true, so a later speed
  // change resumes it.
  player.setSpeed("walk", 0.0f);
  frames(2, 0.25);
  EXPECT_NEAR(player.time("walk"), 1.0f, 1e-5);
  EXPECT_TRUE(player.isPlaying());

  player.setSpeed("walk", std::numeric_limits<float>::quiet_NaN());
  frames(1, 0.25);
  EXPECT_NEAR(player.time("walk"), 1.0f, 1e-5);  // a speed that is not a number holds the clip

  // A negative speed plays backwards: from 1.0 s, two frames of 0.25 s lead to 0.5 s. It also
  // shows that the NaN before it did not spoil the stored time.
  player.setSpeed("walk", -1.0f);
  frames(2, 0.25);
  EXPECT_NEAR(player.time("walk"), 0.5f, 1e-5);
}

TEST_F(AnimationPlayerTest, StopEndsEveryClipLeavesThePoseAndAFadeAfterItStartsFromThere) {
  auto& player = actor();
  player.addClip(clips_.add(holdClip("right", {1, 0, 0}, 2.0f, Wrap::Loop)));
  player.addClip(clips_.add(holdClip("left", {-1, 0, 0}, 2.0f, Wrap::Loop)));
  player.play("right");
  frames(1, 0.1);
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  // With nothing playing the name is an empty string.
  EXPECT_EQ(player.playing(), "");
  // This frame runs with no clip playing and must not put the model back to its rest pose.
  frames(1, 0.1);
  EXPECT_NEAR(model(player).localPosition().x, 1.0f, 1e-5);

  // There is no playing clip to fade from, so the held pose at x 1 takes that part. After half the
  // fade the model is midway between 1 and -1.
  player.crossFade("left");
  frames(1, 0.15);
  EXPECT_NEAR(model(player).localPosition().x, 0.0f, 1e-5);  // halfway from the held pose to the new clip
  frames(1, 0.15);
  EXPECT_NEAR(model(player).localPosition().x, -1.0f, 1e-5);
}

// Plays a once clip in its start() and waits the clip's length, as the game's actors do.
class PlaysOnStart final : public platform::Behaviour {
 public:
  // The function-local static builds the description once, on first use. The name given to
  // describe() is the one the object JSON uses as "type".
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<PlaysOnStart>("PlaysOnStart");
    return info;
  }
  void start() override {
    auto* player = gameObject().getComponent<platform::AnimationPlayer>();
    player->play("spawn");
    startRoutine(waitForClip(*player));
  }
  // The coroutine keeps a reference to the player, not a copy, so the player must outlive the
  // wait.
  platform::Routine waitForClip(platform::AnimationPlayer& player) {
    co_await platform::wait(player.length("spawn"));
    // The values are stored at the moment the routine resumes, because by the time the test can
    // look, the animation step of the same frame has already ended the clip.
    playingWhenTheWaitEnded = player.isPlaying();
    timeWhenTheWaitEnded = player.time("spawn");
    waited = true;
  }
  bool waited = false;
  bool playingWhenTheWaitEnded = false;
  // Starts at -1, which the test can't confuse with a time read from the clip.
  float timeWhenTheWaitEnded = -1.0f;
};

TEST_F(AnimationPlayerTest, OnceClipStartedInAFrameCountsFromThatFramesTimeAndEndsWithItsLength) {
  // The component type and the clip are registered before the object is built, since its JSON
  // names both.
  types_.add<PlaysOnStart>();
  clips_.add(rampClip("spawn", 0.5f, Wrap::Once));
  auto& player = actor(R"({"type": "AnimationPlayer", "clips": [{"clip": "spawn"}], "playAutomatically": false},
                         {"type": "PlaysOnStart"})");
  auto& behaviour = *player.gameObject().getComponent<PlaysOnStart>();

  frames(1, 0.25);  // start() plays the clip; it has played for no time at the end of this frame
  EXPECT_TRUE(player.isPlaying());
  EXPECT_FLOAT_EQ(player.time("spawn"), 0.0f);
  frames(1, 0.25);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_FLOAT_EQ(player.time("spawn"), 0.25f);
  EXPECT_FALSE(behaviour.waited);
  frames(1, 0.25);  // 0.5 s after the start: the wait ends (routines run before animation) and the clip ends
  EXPECT_TRUE(behaviour.waited);
  EXPECT_TRUE(behaviour.playingWhenTheWaitEnded);
  // The routine still sees the time of the previous frame, 0.25, as the clip advances to 0.5 only
  // later in this frame.
  EXPECT_FLOAT_EQ(behaviour.timeWhenTheWaitEnded, 0.25f);
  EXPECT_FALSE(player.isPlaying());
  // The clip ended exactly at its length, so the model holds the last keyframe of the 0.5 s ramp.
  EXPECT_NEAR(model(player).localPosition().x, 0.5f, 1e-6);
}

TEST_F(AnimationPlayerTest, PlayStopsTheOthersAndKeepsTheTimeOfAClipAlreadyPlaying) {
  auto& player = actor();
  player.addClip(clips_.add(rampClip("a", 4.0f, Wrap::Loop)));
  player.addClip(clips_.add(rampClip("b", 4.0f, Wrap::Loop)));
  player.play("a");
  frames(2, 0.25);
  // Playing a clip that already plays doesn't restart it, so its time stays at 2 * 0.25 = 0.5.
  player.play("a");
  EXPECT_FLOAT_EQ(player.time("a"), 0.5f);
  player.play("b");
  EXPECT_FALSE(player.isPlaying("a"));
  // play() switches without a fade: the new clip has full weight before a frame has run.
  EXPECT_FLOAT_EQ(player.weight("b"), 1.0f);

  // An unknown name returns false and logs a warning, and the clip that was playing goes on.
  EXPECT_FALSE(player.play("missing"));
  EXPECT_TRUE(capture_.contains(platform::LogLevel::Warning, "holds no clip named \"missing\""));
  EXPECT_TRUE(player.isPlaying("b"));
}

TEST_F(AnimationPlayerTest, AddClipHoldsItUnderTheNameAndClipByNameFindsIt) {
  auto& player = actor();
  const AnimationClip& walk = clips_.add(rampClip("walk", 1.5f, Wrap::Loop));
  // Being in the library isn't enough: the player finds the clip only after addClip().
  EXPECT_EQ(player.clip("walk"), nullptr);
  player.addClip(walk);
  // The same clip can be held under a second name. Both names return the address of the library's
  // clip, and the count goes by names.
  player.addClip(walk, "run");
  EXPECT_EQ(player.clip("walk"), &walk);
  EXPECT_EQ(player.clip("run"), &walk);
  EXPECT_EQ(player.clipCount(), 2u);
  EXPECT_FLOAT_EQ(player.length("run"), 1.5f);
  EXPECT_FLOAT_EQ(walk.length(), 1.5f);
}

TEST_F(AnimationPlayerTest, OffsetsLandOnTheModelChildAtopItsRestPoseNotOnTheObject) {
  AnimationClip::Tracks tracks;
  tracks.position = {{0.0f, {0, 0.5f, 0}}};
  tracks.rotation = {{0.0f, {0, 90, 0}}};
  tracks.scale = {{0.0f, {2, 2, 2}}};
  tracks.color = {{0.0f, {1, 0, 0, 1}}};
  // With one keyframe per track the pose is constant, so the length of 1 is passed explicitly
  // rather than taken from the keys.
  clips_.add(AnimationClip("pose", Wrap::Loop, tracks, 1.0f));
  // "Model" is not the first child: a child of that name wins over the first one.
  platform::GameObject& object = build(R"([{"name": "Actor", "transform": {"position": [5, 0, 0]},
      "components": [{"type": "AnimationPlayer", "defaultClip": {"clip": "pose"}}],
      "children": [{"name": "Muzzle", "transform": {"position": [0, 0, 2]}},
                   {"name": "Model", "transform": {"position": [0, 1, 0], "rotation": [0, 0, 10],
                                                   "scale": [1, 3, 1]}}]}])");
  frames(1, 0.1);
  const platform::Transform& body = *object.transform().find("Model");
  EXPECT_EQ(object.transform().localPosition(), platform::Vec3(5, 0, 0));
  EXPECT_EQ(object.transform().localEulerAngles(), platform::Vec3(0, 0, 0));
  EXPECT_EQ(object.transform().find("Muzzle")->localPosition(), platform::Vec3(0, 0, 2));
  // Offsets combine with the rest pose by kind: positions add (1 + 0.5 = 1.5), angles add (90
  // about y beside the resting 10 about z), and scales multiply (1, 3, 1 by 2 gives 2, 6, 2).
  EXPECT_EQ(body.localPosition(), platform::Vec3(0, 1.5f, 0));
  EXPECT_EQ(body.localEulerAngles(), platform::Vec3(0, 90, 10));
  EXPECT_EQ(body.localScale(), platform::Vec3(2, 6, 2));
  // The colour is read through modelTint() for the posed object. The sibling, which no clip
  // touches, reports the default colour.
  EXPECT_EQ(platform::AnimationSystem::modelTint(body.gameObject()), (platform::Color{1, 0, 0, 1}));
  EXPECT_EQ(platform::AnimationSystem::modelTint(object.transform().find("Muzzle")->gameObject()), platform::Color{});
}

TEST_F(AnimationPlayerTest, WithoutAModelNamedSoTheFirstChildIsPosedAndWithoutChildrenNothingIs) {
  clips_.add(holdClip("up", {0, 1, 0}, 1.0f, Wrap::Loop));
  platform::GameObject& withChild = build(R"([{"name": "Enemy",
      "components": [{"type": "AnimationPlayer", "defaultClip": {"clip": "up"}}],
      "children": [{"name": "BossBody", "tag": "Boss"}, {"name": "Other"}]}])");
  platform::GameObject& bare = build(R"([{"name": "Bare", "transform": {"position": [1, 2, 3]},
      "components": [{"type": "AnimationPlayer", "defaultClip": {"clip": "up"}}]}])");
  frames(3, 0.1);
  EXPECT_EQ(withChild.transform().child(0)->localPosition(), platform::Vec3(0, 1, 0));
  EXPECT_EQ(withChild.transform().child(1)->localPosition(), platform::Vec3(0, 0, 0));
  EXPECT_EQ(bare.transform().localPosition(), platform::Vec3(1, 2, 3));
  // The clip still counts as playing, so code that waits on it behaves the same without a model.
  EXPECT_TRUE(bare.getComponent<platform::AnimationPlayer>()->isPlaying());
  // Three frames ran, but the missing model is reported once and not per frame.
  EXPECT_EQ(capture_.count(platform::LogLevel::Warning), 1u);
  EXPECT_TRUE(capture_.contains(platform::LogLevel::Warning, "\"Bare\" has no model child"));
}

TEST_F(AnimationPlayerTest, TimeScaleZeroFreezesClipsAndFades) {
  auto& player = actor();
  player.addClip(clips_.add(rampClip("a", 4.0f, Wrap::Loop)));
  player.addClip(clips_.add(rampClip("b", 4.0f, Wrap::Loop)));
  player.play("a");
  frames(1, 0.1);
  player.crossFade("b");
  frames(1, 0.15);
  world().clock().setTimeScale(0.0f);
  // These frames would add 0.75 s, more than enough to finish the fade, if they counted.
  frames(5, 0.15);
  // "a" has 0.1 s before the fade and 0.15 s during it; "b" has only the 0.15 s, which is half the
  // fade.
  EXPECT_NEAR(player.time("a"), 0.25f, 1e-5);
  EXPECT_NEAR(player.time("b"), 0.15f, 1e-5);
  EXPECT_NEAR(player.weight("b"), 0.5f, 1e-5);
  world().clock().setTimeScale(1.0f);
  // The fade resumes where it stood and needs just the remaining 0.15 s.
  frames(1, 0.15);
  EXPECT_NEAR(player.weight("b"), 1.0f, 1e-5);
}

TEST_F(AnimationPlayerTest, DesignerClipsLoadFromDataAndTheStateDumpShowsEachClipsState) {
  std::filesystem::create_directories(dataDir_ / "clips");
  write("clips/walk.json", R"({"wrap": "loop", "tracks": {"position": [{"time": 0, "value": [0, 0, 0]},
                                                                   {"time": 1, "value": [0, 0, 1]}]}})");
  write("clips/spawn.json", R"({"length": 0.5, "tracks": {"scale": [{"time": 0, "value": [0, 0, 0]}]}})");
  clips_.load((dataDir_ / "clips").string());
  // "walk" is named only as the default clip, yet the player holds it as well as "spawn".
  auto& player = actor(R"({"type": "AnimationPlayer", "clips": [{"clip": "spawn"}],
                           "defaultClip": {"clip": "walk"}})");
  EXPECT_NE(player.clip("spawn"), nullptr);
  EXPECT_TRUE(player.isPlaying("walk"));  // played automatically when the object woke
  player.setSpeed("walk", 2.0f);
  frames(1, 0.25);

  platform::Json dump;
  // Builds the dump from the type's field list, the way a generic reader can without knowing the
  // player class.
  for (const auto& field : platform::AnimationPlayer::typeInfo().fields) dump[field.name] = field.write(player);
  EXPECT_EQ(dump["playing"], "walk");
  EXPECT_EQ(dump["defaultClip"], "walk");
  // The listed clip comes first and the default clip after it. "walk" stands at 0.5 because 0.25 s
  // ran at speed 2.
  ASSERT_EQ(dump["clipStates"].size(), 2u);
  EXPECT_EQ(dump["clipStates"][0],
            platform::Json::parse(R"({"clip": "spawn", "speed": 1, "time": 0, "weight": 0, "playing": false})"));
  EXPECT_EQ(dump["clipStates"][1],
            platform::Json::parse(R"({"clip": "walk", "speed": 2, "time": 0.5, "weight": 1, "playing": true})"));
}

TEST_F(AnimationPlayerTest, AnObjectThatIsInactiveIsNotAdvancedAndAClonedTemplateKeepsItsClips) {
  clips_.add(rampClip("walk", 4.0f, Wrap::Loop));
  write("templates/Walker.json", R"({"components": [{"type": "AnimationPlayer", "defaultClip": {"clip": "walk"}}],
                                     "children": [{"name": "Model"}]})");
  writeScenes({"Main"});
  write("scenes/Main.json", R"({"objects": []})");
  // Templates and scenes are read from the files written above, so this must come after the writes
  // and before the template lookup.
  world().loadData();
  world().startScene();
  platform::GameObject& clone = world().objects().instantiate(*world().templates().find("Walker"));
  auto& player = *clone.getComponent<platform::AnimationPlayer>();
  EXPECT_TRUE(player.isPlaying("walk"));
  frames(1, 0.25);
  clone.setActive(false);
  // These 0.5 s don't count while the object is inactive. Once active again the clip continues
  // from 0.25 and doesn't restart, reaching 0.5 after one more frame.
  frames(2, 0.25);
  EXPECT_NEAR(player.time("walk"), 0.25f, 1e-5);
  clone.setActive(true);
  frames(1, 0.25);
  EXPECT_NEAR(player.time("walk"), 0.5f, 1e-5);
}

}  // namespace
