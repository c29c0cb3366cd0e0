/*
 * Checks the local rotation and scale that a ZibRandomizeTransform gives its object in the first
 * frame. The scene is started first, then a copy of the object list's random generator predicts
 * the values, and only then does a frame run the component on the real generator. The two agree
 * only if the component makes its draws in the same order and with the same ranges.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibRandomizeTransform.hpp"
#include "platform/core/Random.hpp"

namespace {

using platform::Vec2;
using platform::Vec3;
using Quorrel::ZibRandomizeTransform;

// The object "Rock" with a ZibRandomizeTransform of the given fields, under a parent that is turned and
// scaled, so only the local values can match.
class ZibRandomizeTransformTest : public effectstest::EffectsFixture {
 protected:
  // The text of fields is pasted straight after the type's closing quote, so it must be empty or
  // begin with a comma.
  void startRock(const std::string& fields) {
    start(R"([{"name": "Pile", "transform": {"rotation": [0, 90, 0], "scale": [3, 3, 3]}, "children": [
        {"name": "Rock", "components": [{"type": "ZibRandomizeTransform")" +
          fields + "}]}]}]");
  }
  platform::Transform& rock() { return object("Rock").transform(); }
};

TEST_F(ZibRandomizeTransformTest, SixDrawsInOrderSetTheLocalRotationAndScale) {
  struct Case {
    const char* what;
    const char* fields;
    Vec2 y;
    Vec2 z;
  };
  const Case cases[] = {
      {"each axis its own range",
       R"(, "uniformScale": false, "scaleRangeX": [1, 2], "scaleRangeY": [3, 4],
           "scaleRangeZ": [5, 6])",
       {3, 4},
       {5, 6}},
      // One range but still three separate draws: the axes of one object differ.
      {"uniform: the x range for every axis", "", {1, 1.3f}, {1, 1.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startRock(std::string(R"(, "rotationRangeX": [0, 10], "rotationRangeY": [20, 30], "rotationRangeZ": [40, 50])") +
              c.fields);
    // This is a copy, so drawing from it leaves the real generator where it was. It has to be
    // taken after the start and before the frame, when both stand at the same point of the
    // sequence.
    platform::Random draws = objects().random();
    const float rx = draws.range(0.0f, 10.0f);
    const float ry = draws.range(20.0f, 30.0f);
    const float rz = draws.range(40.0f, 50.0f);
    // Read from the component, because the uniform case leaves the x range at its default.
    const Vec2 x = component<ZibRandomizeTransform>("Rock").scaleRangeX;
    const float sx = draws.range(x.x, x.y);
    const float sy = draws.range(c.y.x, c.y.y);
    const float sz = draws.range(c.z.x, c.z.y);
    frames(1);
    EXPECT_EQ(rock().localEulerAngles(), Vec3(rx, ry, rz));
    EXPECT_EQ(rock().localScale(), Vec3(sx, sy, sz));
    // Fails if one draw were shared by the axes, which the uniform case could otherwise hide.
    EXPECT_NE(sx, sy);
  }
}

TEST_F(ZibRandomizeTransformTest, UniformScaleWithAFixedXRangeScalesByExactlyThatWhateverTheOtherRangesHeld) {
  startRock(R"(, "scaleRangeX": [2, 2], "scaleRangeY": [5, 6], "scaleRangeZ": [0.1, 0.2])");
  frames(1);
  // A range whose ends are both 2 leaves a draw no room, so the result can be compared exactly and
  // needs no predicted draws.
  EXPECT_EQ(rock().localScale(), Vec3(2.0f));
  const auto& randomize = component<ZibRandomizeTransform>("Rock");
  EXPECT_EQ(randomize.scaleRangeY, Vec2(2.0f)) << "the y and z ranges are overwritten";
  EXPECT_EQ(randomize.scaleRangeZ, Vec2(2.0f));
}

}  // namespace
