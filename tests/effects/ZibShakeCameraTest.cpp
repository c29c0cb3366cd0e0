/*
 * Runs a camera shake frame by frame and compares the camera's position, the time left and the
 * strength with values counted by hand. Frame 0 holds the scene start; without a delay the shake
 * starts in frame 1 and the first offset is applied in frame 2. From then on each frame of 0.25 s
 * takes its scaled time off shakeTime, moves the camera and multiplies the strength by the decay.
 * When the time has run out, the next frame that finds the camera away from its rest position puts
 * it back and ends the shake.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibShakeCamera.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Random.hpp"

namespace {

using platform::Vec3;
using Varnok::ZibShakeCamera;

// Has to equal the position that effectstest::mainCamera() gives the camera, since the tests
// compare against it exactly.
const Vec3 kRest(0.0f, 6.0f, -8.0f);

// A main camera at (0, 6, -8) and the object "Shaker" with a ZibShakeCamera of the given fields.
class ZibShakeCameraTest : public effectstest::EffectsFixture {
 protected:
  // The text in others comes first in the scene's array and must hold at least one object, because
  // a comma follows it. A test replaces it to leave out the camera or to add further objects.
  void startShaker(const std::string& fields, const std::string& others = effectstest::mainCamera()) {
    start("[" + others + R"(, {"name": "Shaker", "components": [{"type": "ZibShakeCamera")" + fields + "}]}]");
  }
  ZibShakeCamera& shaker() { return component<ZibShakeCamera>("Shaker"); }
  platform::Transform& camera() { return object("Camera").transform(); }
};

TEST_F(ZibShakeCameraTest, AZeroStrengthShakeMovesNothingStaysShakingAndUndoesALaterCameraMove) {
  // No fields are given, so the strength stays at its default of zero and each offset is zero too.
  startShaker("");
  frames(2);  // scene start, then the wait of 0 s ends and the shake starts
  ASSERT_TRUE(shaker().isShaking);
  // Eight frames are 2 s, longer than the default shakeTime of 1 s, so the time is used up well
  // before the loop ends.
  for (int frame = 0; frame < 8; ++frame) {
    frames(1);
    EXPECT_EQ(camera().position(), kRest) << "frame " << frame;
  }
  EXPECT_LE(shaker().shakeTime, 0.0f);
  EXPECT_TRUE(shaker().isShaking) << "the camera never left the rest position, so the shake never ends";

  // Half a unit upwards is enough to count as away from rest. The next frame therefore takes the
  // ending branch: it restores the position, clears isShaking and sets shakeTime to exactly 0.
  camera().setPosition(kRest + Vec3(0.0f, 0.5f, 0.0f));
  frames(1);
  EXPECT_EQ(camera().position(), kRest);
  EXPECT_FALSE(shaker().isShaking);
  EXPECT_EQ(shaker().shakeTime, 0.0f);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(ZibShakeCameraTest, TheCameraCountsAsAwayFromASquaredDistanceOfTheSquareOf1e5) {
  struct Case {
    const char* what;
    float nudge;
    bool stillShaking;
  };
  // The two small nudges are neighbouring floats on either side of the bound, so a changed
  // comparison or a changed constant shows up in one of them.
  const Case cases[] = {
      {"exactly 1e-5 away: the squared distance reaches the bound", 1e-5f, false},
      {"just under 1e-5 away: counts as at rest", std::nextafter(1e-5f, 0.0f), true},
      {"far away", 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startShaker(R"(, "shakeTime": 0.5)");
    // Frames 2 and 3 each take 0.25 s off the 0.5 s. Frame 4 then finds the camera at rest and
    // leaves the shake on, which is the state the nudge needs.
    frames(5);  // the shake started in frame 1 and ran out in frame 3
    ASSERT_TRUE(shaker().isShaking);
    const Vec3 nudged = kRest + Vec3(c.nudge, 0.0f, 0.0f);
    camera().setPosition(nudged);
    frames(1);
    EXPECT_EQ(shaker().isShaking, c.stillShaking);
    // A nudge below the bound is not corrected: the camera stays where it was put and the shake
    // goes on waiting.
    EXPECT_EQ(camera().position(), c.stillShaking ? nudged : kRest);
  }
}

TEST_F(ZibShakeCameraTest, EachFrameTheCameraSitsAtAFreshOffsetFromTheRestPositionAndTheStrengthDecays) {
  // The long shakeTime keeps the shake from running out within the six frames that are compared.
  startShaker(R"(, "strength": [1, 2, 0], "decay": 0.5, "shakeTime": 100)");
  frames(2);
  ASSERT_TRUE(shaker().isShaking);
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    // The same draws the frame step will make, in its order x, y, z.
    platform::Random draws = objects().random();
    // Read before the frame, because the frame draws with this strength and then decays it. In the
    // first pass the bound is (1, 2, 0) and the frame leaves (0.5, 1, 0).
    const Vec3 bound = shaker().strength;
    const float dx = draws.range(-bound.x, bound.x);
    const float dy = draws.range(-bound.y, bound.y);
    const float dz = draws.range(-bound.z, bound.z);
    frames(1);
    EXPECT_EQ(camera().position(), kRest + Vec3(dx, dy, dz)) << "offsets come from the rest position, never added up";
    EXPECT_EQ(camera().position().z, kRest.z) << "a zero strength keeps its axis at rest";
    EXPECT_EQ(shaker().strength, bound * 0.5f);
  }
}

TEST_F(ZibShakeCameraTest, AtTimeScaleZeroTheTimeHoldsWhileTheCameraMovesAndTheStrengthDecaysEveryFrame) {
  startShaker(R"(, "strength": [1, 1, 1], "decay": 0.8, "shakeTime": 0.5)");
  frames(3);  // started in frame 1, one shaking frame
  // One shaking frame has taken 0.25 s off the 0.5 s.
  ASSERT_EQ(shaker().shakeTime, 0.25f);
  setTimeScale(0.0f);
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    const Vec3 before = camera().position();
    const Vec3 strength = shaker().strength;
    frames(1);
    EXPECT_EQ(shaker().shakeTime, 0.25f);
    EXPECT_EQ(shaker().strength, strength * 0.8f);
    // A new offset is drawn even though no scaled time passes, so a paused game still shows the
    // camera moving.
    EXPECT_NE(camera().position(), before);
  }
  EXPECT_TRUE(shaker().isShaking);
  setTimeScale(1.0f);
  // This frame brings the time from 0.25 to 0 but still shakes; only the following one sees the
  // time used up, restores the camera and ends the shake.
  frames(1);
  EXPECT_EQ(shaker().shakeTime, 0.0f);
  frames(1);
  EXPECT_FALSE(shaker().isShaking);
  EXPECT_EQ(camera().position(), kRest);
}

TEST_F(ZibShakeCameraTest, StartShakeByNameRestartsAtFullStrengthAndFullTime) {
  startShaker(R"(, "strength": [1, 1, 1], "decay": 0.5, "shakeTime": 1)");
  // The shake starts in frame 1, and frames 2 and 3 run it: the time goes from 1 to 0.5 and the
  // strength from 1 over 0.5 to 0.25.
  frames(4);
  ASSERT_EQ(shaker().shakeTime, 0.5f);
  ASSERT_EQ(shaker().strength, Vec3(0.25f));

  // Sent in the middle of a shake. No frame runs before the checks, so the restart has to take
  // effect within the call.
  platform::send(object("Shaker"), "StartShake");
  EXPECT_TRUE(shaker().isShaking);
  EXPECT_EQ(shaker().strength, Vec3(1.0f));
  EXPECT_EQ(shaker().shakeTime, 1.0f);

  // Four frames use up the full second and the fifth restores the camera and ends the shake; the
  // sixth finds it idle.
  frames(6);
  ASSERT_FALSE(shaker().isShaking);
  EXPECT_EQ(camera().position(), kRest);
  // The same request after a finished shake must bring back the stored strength and time, not the
  // decayed strength and the zero left behind.
  platform::send(object("Shaker"), "StartShake");
  EXPECT_TRUE(shaker().isShaking);
  EXPECT_EQ(shaker().strength, Vec3(1.0f));
  EXPECT_EQ(shaker().shakeTime, 1.0f);
  EXPECT_TRUE(errors().empty());
}

TEST_F(ZibShakeCameraTest, TheSceneStartShakeWaitsItsDelayInScaledTime) {
  struct Case {
    const char* what;
    const char* fields;
    float timeScale;
    int firstShakingFrame;  // -1: never
  };
  // Frames of 0.25 s; scene start is in frame 0, so a delay of d s ends in the frame where 0.25 + d s
  // of scaled time have passed.
  const Case cases[] = {
      {"no delay: the wait of 0 s ends next frame", "", 1.0f, 1}, {"1 s", R"(, "delay": 1)", 1.0f, 4},
      {"1 s at half speed", R"(, "delay": 1)", 0.5f, 8},          {"2.5 s", R"(, "delay": 2.5)", 1.0f, 10},
      {"1 s with time standing still: never over", R"(, "delay": 1)", 0.0f, -1},
      {"not on awake", R"(, "playOnAwake": false)", 1.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startShaker(std::string(R"(, "strength": [0.5, 0, 0], "shakeTime": 2)") + c.fields);
    // Set before the first frame, so the whole delay runs at this speed. At 0.5 a frame counts
    // 0.125 s, and a delay of 1 s takes the eight frames after frame 0.
    setTimeScale(c.timeScale);
    int first = -1;
    // Ends at the first shaking frame or after 30 frames. The longest finite delay ends in frame
    // 10, so a value still at -1 means the shake did not start.
    for (int frame = 0; frame < 30 && first < 0; ++frame) {
      frames(1);
      if (frame == 0) {
        // The rest position and the values to restore later are taken in frame 0, even when the
        // shake itself starts much later or not at all.
        EXPECT_EQ(shaker().cameraOrigin, kRest);
        EXPECT_EQ(shaker().strengthDefault, Vec3(0.5f, 0.0f, 0.0f));
        EXPECT_EQ(shaker().shakeTimeDefault, 2.0f);
      }
      if (shaker().isShaking) first = frame;
    }
    EXPECT_EQ(first, c.firstShakingFrame);
  }
  // Without playOnAwake the behaviour stays idle until asked.
  platform::send(object("Shaker"), "StartShake");
  EXPECT_TRUE(shaker().isShaking);
}

TEST_F(ZibShakeCameraTest, ADesignatedCameraObjectGivesTheRestPositionButTheMainCameraIsWhatShakes) {
  // The strength is left at zero, so the third frame places the main camera exactly on the
  // anchor's position, with no offset to allow for.
  startShaker(R"(, "cameraObject": {"ref": "Anchor"})",
              effectstest::mainCamera() + R"(, {"name": "Anchor", "transform": {"position": [3, 1, 2]}})");
  frames(3);
  EXPECT_EQ(shaker().cameraOrigin, Vec3(3.0f, 1.0f, 2.0f));
  EXPECT_EQ(camera().position(), Vec3(3.0f, 1.0f, 2.0f));
  EXPECT_EQ(object("Anchor").transform().position(), Vec3(3.0f, 1.0f, 2.0f));
}

TEST_F(ZibShakeCameraTest, WithoutACameraTheStepsAreSkippedWithOneWarningEach) {
  struct Case {
    const char* what;
    const char* others;
    std::size_t warnings;
  };
  // The rest position and the camera to move are looked up separately, and each failed lookup
  // warns once. The tagged object without a camera satisfies the first lookup but not the second.
  const Case cases[] = {
      {"nothing tagged MainCamera: no rest position and no camera", R"({"name": "Floor"})", 2},
      {"tagged but without a camera: a rest position but no camera",
       R"({"name": "Eye", "tag": "MainCamera", "transform": {"position": [1, 2, 3]}})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startShaker(R"(, "strength": [1, 1, 1])", c.others);
    // Twelve frames repeat the failing step many times, which shows that the warning count does
    // not grow with the frames.
    frames(12);
    EXPECT_EQ(warnings().size(), c.warnings);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(shaker().isShaking);
    EXPECT_EQ(shaker().shakeTime, 1.0f) << "a skipped step counts no time";
  }
  // Looks at the scene of the last case, which is still loaded: its tagged object supplied the
  // rest position and was not moved.
  EXPECT_EQ(object("Eye").transform().position(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(shaker().cameraOrigin, Vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
