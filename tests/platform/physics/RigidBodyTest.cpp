/*
 * Compares the motion of rigid bodies with values worked out by hand: explosion fall-off, forces
 * and torques over one step, the spin limit, gravity and rest, set velocities, kinematic bodies,
 * and bodies whose collider comes later or never. Most tests create an object through the fixture,
 * attach a body, apply something and run a known number of frames, each of which is one physics
 * step. Tolerances leave room for step-wise integration and for the contact solver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.hpp"

namespace {

using physicstest::box;
using physicstest::PhysicsFixture;
using physicstest::sphere;
using platform::RigidBody;
using platform::Vec3;

// One frame of the fixture's default length, and one physics step, so expected speeds are force /
// mass * kStep.
constexpr float kStep = 1.0f / 50.0f;

class RigidBodyTest : public PhysicsFixture {};

// The push is 10 * (1 - distance / radius). At (0, 1.2, 1.6) the distance is 2 of 4, which leaves
// 5, and the direction (0, 0.6, 0.8) turns that into (0, 3, 4). A radius of 0 must give no force,
// and the point itself has no direction, so up is used.
TEST_F(RigidBodyTest, ExplosionForceFallsOffLinearlyToNothingAtTheRadius) {
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    float upwards;
    Vec3 expected;
  };
  // Force 10 from the origin.
  const Case cases[] = {
      {"near the point: almost all of it", {0.01f, 0, 0}, 4, 0, {9.975f, 0, 0}},
      {"a quarter of the way out", {0, 0, 1}, 4, 0, {0, 0, 7.5f}},
      {"half way out, along a diagonal", {0, 1.2f, 1.6f}, 4, 0, {0, 3.0f, 4.0f}},
      {"just inside the radius", {0, 0, -3.96f}, 4, 0, {0, 0, -0.1f}},
      {"at the radius", {4, 0, 0}, 4, 0, {0, 0, 0}},
      {"beyond the radius", {0, 9, 0}, 4, 0, {0, 0, 0}},
      {"no radius", {1, 0, 0}, 0, 0, {0, 0, 0}},
      {"at the point itself: straight up", {0, 0, 0}, 4, 0, {0, 10, 0}},
      // The direction comes from 1 unit below the point; the fall-off from the point itself.
      {"upward modifier tilts the push up", {2, 0, 0}, 4, 1, {5 * 2 / std::sqrt(5.0f), 5 * 1 / std::sqrt(5.0f), 0}},
      {"upward modifier beyond the radius", {5, 0, 0}, 4, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 force = RigidBody::explosionForce(c.centre, 10, Vec3(0.0f), c.radius, c.upwards);
    EXPECT_NEAR(force.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(force.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(force.z, c.expected.z, 1e-4f);
  }
  // Largest near the point, smaller with every step out.
  float previous = 1e9f;
  // Multiples of 0.25 are exact in binary, so the loop really ends on 4.0 and the last magnitude
  // is the one at the radius.
  for (float distance = 0.0f; distance <= 4.0f; distance += 0.25f) {
    float magnitude = glm::length(RigidBody::explosionForce({distance, 0, 0}, 10, Vec3(0.0f), 4, 0));
    EXPECT_LT(magnitude, previous) << "at " << distance;
    previous = magnitude;
  }
  EXPECT_EQ(previous, 0.0f);
}

TEST_F(RigidBodyTest, ForcesAndTorquesActOverExactlyOneStep) {
  auto& piece = collider("Piece", sphere(0.5f), {0, 5, 0}, "Debris", false);
  // The local variable hides the fixture's method of the same name, hence the this->.
  auto& body = this->body(piece, 2.0f, false);
  // This step passes before anything is applied, so the later speeds come from one push on a body
  // at rest.
  frames(1);
  body.addExplosionForce(10, {0, 5, -1}, 4, 0);  // 0.75 of 10, along +z
  body.addTorque({0, 0.05f, 0});
  frames(1);
  // dv = F / m * dt; for a solid ball I = 2/5 m r^2 = 0.2, so dw = torque / I * dt.
  EXPECT_NEAR(body.velocity().z, 7.5f / 2.0f * kStep, 1e-5f);
  // 0.05 / 0.2 * 0.02 = 0.005 radians per second.
  EXPECT_NEAR(body.angularVelocity().y, 0.05f / 0.2f * kStep, 1e-5f);
  frames(3);
  EXPECT_NEAR(body.velocity().z, 7.5f / 2.0f * kStep, 1e-5f) << "the push is not repeated";
  EXPECT_NEAR(body.angularVelocity().y, 0.05f / 0.2f * kStep, 1e-5f);
  // Four steps of 0.075 * 0.02 add up to 0.006. The step with the push already counts, because
  // velocity is updated before position.
  EXPECT_NEAR(piece.transform().position().z, 4 * 7.5f / 2.0f * kStep * kStep, 1e-5f);
}

TEST_F(RigidBodyTest, ALargeTorqueSpinsNoFasterThanTheLimit) {
  auto& gib = collider("Gib", box(Vec3(0.2f)), {0, 5, 0}, "Debris", false);
  auto& body = this->body(gib, 1.0f, false);
  frames(1);
  // For this cube I = 1 * (0.2² + 0.2²) / 12, about 0.0067, so one unlimited step would add some
  // 1500 radians per second about each axis.
  body.addTorque({500, 500, 500});
  frames(2);
  // The limit applies to the length of the spin vector, not to each axis. Nothing here sets it, so
  // 7 is the default.
  EXPECT_NEAR(glm::length(body.angularVelocity()), 7.0f, 1e-4f);
  EXPECT_NE(gib.transform().rotation(), platform::Quat(1, 0, 0, 0)) << "it does turn";
}

TEST_F(RigidBodyTest, GravityPullsADynamicBodyOntoTheGroundPlaneAndItComesToRest) {
  ground();
  auto& gib = collider("Gib", box(Vec3(0.4f)), {0, 3, 0}, "Debris", false);
  auto& body = this->body(gib);
  // After 0.2 s of free fall the speed is about 1.96, well past the bound of 1, and the ground is
  // still far below.
  frames(10);
  EXPECT_LT(gib.transform().position().y, 3.0f);
  EXPECT_LT(body.velocity().y, -1.0f);
  frames(150);
  EXPECT_NEAR(gib.transform().position().y, 0.2f, 0.02f) << "resting on the plane, half its height up";
  EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 0.05f);

  // Debris lands on the ground layer only: a body on another layer falls through.
  auto& stone = collider("Stone", box(Vec3(0.4f)), {2, 1, 0}, "Enemy", false);
  this->body(stone);
  // One second of free fall covers about 4.9 units, so without ground contact the stone ends well
  // below -1.
  frames(50);
  EXPECT_LT(stone.transform().position().y, -1.0f);
}

TEST_F(RigidBodyTest, ThrownGibsLandOnTheGround) {
  ground();
  std::vector<platform::GameObject*> gibs;
  for (int i = 0; i < 4; ++i) {
    // The gibs start at x = -0.45, -0.15, 0.15 and 0.45, two on each side of the blast.
    auto& gib = collider("Gib" + std::to_string(i), box(Vec3(0.3f)), {0.3f * static_cast<float>(i) - 0.45f, 1, 0},
                         "Debris", false);
    body(gib, 0.1f);
    gibs.push_back(&gib);
  }
  frames(1);
  for (auto* gib : gibs) {
    auto* body = gib->getComponent<RigidBody>();
    // With a radius of 100 there is hardly any fall-off: close to 20 / 0.1 * 0.02 = 4 units per
    // second for each gib.
    body->addExplosionForce(20, {0, 0.5f, 0}, 100, 0);
    body->addTorque({500, 500, 500});
  }
  frames(250);
  for (auto* gib : gibs) {
    SCOPED_TRACE(gib->name());
    // The bounds allow for a gib at rest in any pose: the centre of a 0.3 cube is 0.15 up when it
    // lies flat and 0.26 when it stands on a corner.
    EXPECT_GT(gib->transform().position().y, 0.1f);
    EXPECT_LT(gib->transform().position().y, 0.35f);
    EXPECT_GT(std::fabs(gib->transform().position().x), 0.4f) << "pushed apart";
  }
}

TEST_F(RigidBodyTest, AVelocityOnceSetMovesTheBodyAndAKinematicBodyFollowsItsTransform) {
  auto& shot = collider("Shot", sphere(0.2f, true), {0, 0, 0}, "Shot", false);
  auto& body = this->body(shot, 1.0f, false);
  body.setVelocity({0, 0, 10});
  frames(50);
  EXPECT_NEAR(shot.transform().position().z, 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(body.velocity().z, 10.0f);

  // Placing the object moves the body there; it carries on from the new place.
  shot.transform().setPosition({1, 0, 0});
  // Five steps of 0.2 carry it from z = 0 to 1, which shows that placing the object did not reset
  // its velocity.
  frames(5);
  EXPECT_NEAR(shot.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(shot.transform().position().z, 1.0f, 1e-3f);

  auto& platformObject = collider("Platform", box(Vec3(1.0f)), {0, 2, 0}, "Default", false);
  auto& kinematic = this->body(platformObject);
  kinematic.setKinematic(true);
  kinematic.addForce({0, 100, 0});
  frames(10);
  EXPECT_EQ(platformObject.transform().position(), Vec3(0, 2, 0)) << "no gravity, no force";
  platformObject.transform().setPosition({0, 3, 0});
  // The probe reaches down to y = 3.3. The platform's top is at 3.5 after the move but was at 2.5
  // before it, so only a collider that moved along can touch.
  collider("Probe", sphere(0.2f, true), {0, 3.5f, 0});
  frames(2);
  EXPECT_EQ(take(), std::vector<std::string>{"Probe:Platform"}) << "its collider moved with the transform";
}

TEST_F(RigidBodyTest, ABodyWithoutAColliderFallsAndTouchesNothing) {
  auto& lone = objects().createObject("Lone");
  lone.transform().setPosition({0, 10, 0});
  lone.addComponent<RigidBody>();
  objects().wake(lone);
  // The zone spans -25 to 25 on each axis, so the falling object is inside it all the time and
  // only the lack of a collider keeps it silent.
  collider("Zone", box(Vec3(50.0f), true), {0, 0, 0});
  frames(50);
  // Stepping falls slightly further than the formula: 9.81 * 0.02² * (50 * 51 / 2) is about 5.00
  // against 4.905, hence the wide tolerance.
  EXPECT_NEAR(lone.transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(RigidBodyTest, AddingAColliderGivesTheBodyItsShapeAndRemovingItTakesItAway) {
  auto& object = objects().createObject("Crate");
  object.transform().setPosition({0, 0, 0});
  auto& body = object.addComponent<RigidBody>();
  body.setUseGravity(false);
  objects().wake(object);
  collider("Zone", box(Vec3(2.0f), true), {0, 0, 0});
  frames(2);
  EXPECT_EQ(take(), std::vector<std::string>{});
  // The object is already awake, so the collider has to find the existing body and join the world
  // at run time.
  auto& shape = object.addComponent<platform::Collider>();
  frames(1);
  EXPECT_EQ(shape.attachedRigidBody(), &body);
  // The crate has no Touches component, so only the zone's side is noted.
  EXPECT_EQ(take(), std::vector<std::string>{"Zone:Crate"});
  // Switching off and on between two frames takes the collider out of the world and back, so the
  // same overlap counts as a new one.
  object.setActive(false);
  object.setActive(true);
  frames(1);
  EXPECT_EQ(take(), std::vector<std::string>{"Zone:Crate"});
}

}  // namespace
