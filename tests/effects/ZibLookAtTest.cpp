/*
 * Tests where ZibLookAt points its object, by comparing the forward and up vectors of "Looker"
 * with unit directions. startLooker builds a scene with two possible targets, the camera along +z
 * and Post along +x, so the direction tells which one was chosen. One test checks the facing
 * straight after creation, and the others move or destroy the target and run frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibLookAt.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace {

using platform::Vec3;

void expectDirection(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The object "Looker" at the origin with a ZibLookAt of the given fields, a main camera at (0, 0, 10) and
// the object "Post" at (10, 0, 0).
class ZibLookAtTest : public effectstest::EffectsFixture {
 protected:
  // Both strings are spliced into the JSON after an earlier member, so a non-empty one must begin
  // with a comma.
  void startLooker(const std::string& fields, const std::string& others = "") {
    start("[" + effectstest::mainCamera("[0, 0, 10]") +
          R"(, {"name": "Post", "tag": "Beacon", "transform": {"position": [10, 0, 0]}})" + others +
          R"(, {"name": "Looker", "components": [{"type": "ZibLookAt")" + fields + "}]}]");
  }
  platform::Transform& looker() { return object("Looker").transform(); }
};

// No frame is run in this test, so the facing can come from creation alone.
TEST_F(ZibLookAtTest, AtCreationItFacesTheTargetObjectOrElseTheTargetPoint) {
  struct Case {
    const char* what;
    const char* fields;
    Vec3 forward;
    std::size_t warnings;
  };
  // Expected directions have length 1: the point (3, 4, 0) is 5 away from the origin, which gives
  // (0.6, 0.8, 0).
  const Case cases[] = {
      {"the object tagged MainCamera by default", "", {0, 0, 1}, 0},
      {"a designer's target object", R"(, "lookAtObject": {"ref": "Post"})", {1, 0, 0}, 0},
      {"another tag", R"(, "lookAtTag": "Beacon")", {1, 0, 0}, 0},
      {"no tag: the point", R"(, "lookAtTag": "", "lookAtPosition": [3, 4, 0])", {0.6f, 0.8f, 0}, 0},
      {"a tag nobody carries: the point, with a warning",
       R"(, "lookAtTag": "Nobody", "lookAtPosition": [0, 0, -5])",
       {0, 0, -1},
       1},
      {"looking away", R"(, "lookAwayFromTarget": true)", {0, 0, -1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a new engine and clears the captured log, so the warning count belongs to
    // this case alone.
    startLooker(c.fields);
    expectDirection(looker().forward(), c.forward);
    EXPECT_EQ(warnings().size(), c.warnings);
  }
}

TEST_F(ZibLookAtTest, EveryFrameItTurnsAfreshSoTheHalfTurnNeverAddsUp) {
  struct Case {
    const char* what;
    bool always;
    bool away;
  };
  // Following with the back to the target is the critical case: a half turn added to the last
  // frame's rotation would face the target on every second frame. The last case must keep its
  // first direction while Post moves away.
  const Case cases[] = {
      {"following, back to the target", true, true},
      {"following, facing it", true, false},
      {"turned once only", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startLooker(std::string(R"(, "lookAtTag": "Beacon", "alwaysLookAtTarget": )") + (c.always ? "true" : "false") +
                R"(, "lookAwayFromTarget": )" + (c.away ? "true" : "false"));
    const float side = c.away ? -1.0f : 1.0f;
    for (int frame = 1; frame <= 6; ++frame) {
      SCOPED_TRACE(frame);
      // Post moves 0.4 rad per frame around a circle of radius 10, reaching 2.4 rad in frame 6. It
      // is moved before the frame runs, so a following object must already face the new place.
      const float angle = 0.4f * static_cast<float>(frame);
      object("Post").transform().setPosition(Vec3(10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)));
      frames(1);
      // Without following, the direction stays the one towards Post's starting place at (10, 0,
      // 0).
      const Vec3 toPost = c.always ? Vec3(std::cos(angle), 0.0f, std::sin(angle)) : Vec3(1.0f, 0.0f, 0.0f);
      expectDirection(looker().forward(), side * toPost);
      // Checking up as well shows that the half turn goes around the vertical axis and does not
      // leave the object upside down.
      expectDirection(looker().up(), Vec3(0.0f, 1.0f, 0.0f));
    }
  }
}

TEST_F(ZibLookAtTest, OnceTheTargetObjectIsGoneItFacesThePointAndLooksNoTagUpAgain) {
  startLooker(R"(, "lookAtTag": "Beacon", "alwaysLookAtTarget": true, "lookAtPosition": [0, 0, -5])");
  frames(1);
  expectDirection(looker().forward(), Vec3(1.0f, 0.0f, 0.0f));
  objects().destroy(object("Post"));
  // This frame passes with no Beacon in the scene, so the fallback to the point comes before the
  // new object exists.
  frames(1);
  platform::GameObject& other = objects().createObject("OtherPost");
  other.setTag("Beacon");
  // The new Beacon stands at -x, so a fresh tag lookup would give (-1, 0, 0), clearly different
  // from the (0, 0, -1) of the point.
  other.transform().setPosition(Vec3(-10.0f, 0.0f, 0.0f));
  objects().wake(other);
  frames(2);
  expectDirection(looker().forward(), Vec3(0.0f, 0.0f, -1.0f));
}

}  // namespace
