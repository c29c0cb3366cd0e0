/*
 * Drives ZibExplodeGibs in a small scene and reads back what it did to the rigid bodies on its
 * list. startBlast writes the pieces and the blast object as JSON, the fixed-step frames let the
 * queued forces act, and the tests then compare each body's linear and angular velocity with
 * values worked out by hand. The expected push comes from RigidBody::explosionForce itself, so
 * what is under test is the arguments, the torque and how often they are applied, not the falloff
 * formula.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibExplodeGibs.hpp"
#include "platform/physics/RigidBody.hpp"

namespace {

using platform::RigidBody;
using platform::Vec3;

constexpr double kStep = 0.02;  // one physics step per frame

// The tolerance is a parameter because the spins here are 50 and 100 rad/s, checked to 1e-2, while
// the far smaller push velocities are checked to 1e-4.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A ball of radius 0.5 without gravity, its spin unlimited so the torque reads back whole.
std::string piece(const std::string& name, const std::string& position, float mass = 1.0f) {
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + position +
         R"(}, "components": [{"type": "Collider", "shape": "sphere", "size": [0.5, 0.5, 0.5]},
         {"type": "RigidBody", "useGravity": false, "maxAngularVelocity": 100000, "mass": )" +
         std::to_string(mass) + "}]}";
}

class ZibExplodeGibsTest : public effectstest::EffectsFixture {
 protected:
  // "Blast" at (0, 0, 5) with the explosion point 1 below it, at (0, -1, 5).
  void startBlast(const std::string& gibs, const std::string& pieces) {
    // A comma follows the pieces, so they must hold at least one object or the JSON breaks.
    start("[" + pieces + R"(, {"name": "Blast", "transform": {"position": [0, 0, 5]}, "components": [
        {"type": "ZibExplodeGibs", "explosionCenter": [0, -1, 0], "explosionPower": 40, "gibObjects": )" +
          gibs + "}]}]");
  }
  RigidBody& body(const std::string& name) { return component<RigidBody>(name); }
};

TEST_F(ZibExplodeGibsTest, EachPieceIsPushedFromOnePointWithinRadius100AndSpunBy500OnEveryAxis) {
  startBlast(
      R"([{"ref": "Near"}, {"ref": "Heavy"}, {"ref": "Far"}])",
      piece("Near", "[3, -1, 5]") + ", " + piece("Heavy", "[0, 7, 5]", 2.0f) + ", " + piece("Far", "[0, -1, 130]"));
  frames(2, kStep);  // scene start queues the forces; the next step applies them
  struct Case {
    const char* name;
    Vec3 centre;
    float mass;
  };
  // From the explosion point, Near is 3 away along x, Heavy 8 along y and Far 125 along z, past
  // the radius of 100.
  const Case cases[] = {
      {"Near", {3, -1, 5}, 1.0f},
      {"Heavy", {0, 7, 5}, 2.0f},
      {"Far", {0, -1, 130}, 1.0f},  // beyond the radius: spun, not pushed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 push = RigidBody::explosionForce(c.centre, 40.0f, Vec3(0.0f, -1.0f, 5.0f), 100.0f, 0.0f);
    expectNear(body(c.name).velocity(), push / c.mass * static_cast<float>(kStep), 1e-4f);
    // A solid ball: I = 2/5 m r^2, so the spin is torque / I x step.
    const float inertia = 0.4f * c.mass * 0.25f;
    // With mass 1 the inertia is 0.4 x 1 x 0.25 = 0.1, so the spin is 500 / 0.1 x 0.02 = 100 on
    // each axis; Heavy has twice the inertia and gets 50.
    expectNear(body(c.name).angularVelocity(), Vec3(500.0f / inertia * static_cast<float>(kStep)), 1e-2f);
  }
  EXPECT_EQ(body("Far").velocity(), Vec3(0.0f));
  EXPECT_GT(glm::length(body("Near").velocity()), glm::length(body("Heavy").velocity()));
  // Three more steps would add to the velocity if the push were repeated; without gravity it has
  // to stay as it was.
  frames(3, kStep);
  expectNear(
      body("Near").velocity(),
      RigidBody::explosionForce({3, -1, 5}, 40.0f, Vec3(0.0f, -1.0f, 5.0f), 100.0f, 0.0f) * static_cast<float>(kStep),
      1e-4f);  // pushed once, not every frame
}

TEST_F(ZibExplodeGibsTest, EmptyEntriesAndPiecesWithoutABodyAreSkippedWithOneWarningEach) {
  // The bad entries come first, so a loop that stopped at either of them would never reach Near.
  startBlast(R"([{"ref": "Plain"}, null, {"ref": "Near"}])",
             R"({"name": "Plain", "transform": {"position": [1, 0, 5]}}, )" + piece("Near", "[3, -1, 5]"));
  frames(2, kStep);
  ASSERT_EQ(warnings().size(), 2u);
  EXPECT_NE(warnings()[0].find("Plain"), std::string::npos);
  // Entries count from 0: Plain is entry 0 and the null is entry 1, and the warnings come in list
  // order.
  EXPECT_NE(warnings()[1].find("entry 1"), std::string::npos);
  EXPECT_GT(body("Near").velocity().x, 0.0f) << "the pieces after them are still thrown";
  EXPECT_EQ(object("Plain").transform().position(), Vec3(1.0f, 0.0f, 5.0f));
}

TEST_F(ZibExplodeGibsTest, AnEmptyListDoesNothing) {
  // Loose is in the scene but not on the list, so it shows that nearby bodies are not picked up by
  // themselves.
  startBlast("[]", piece("Loose", "[3, -1, 5]"));
  frames(3, kStep);
  EXPECT_EQ(body("Loose").velocity(), Vec3(0.0f));
  EXPECT_EQ(body("Loose").angularVelocity(), Vec3(0.0f));
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(errors().empty());
}

}  // namespace
