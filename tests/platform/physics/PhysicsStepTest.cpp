/*
 * Checks that physics advances in fixed steps of scaled time, that a run can be repeated bit for
 * bit, and that colliders and bodies can be built from scene data and cloned. The tests place
 * objects through the fixture, advance the world with frames(), and read what the handlers noted
 * with take(), which also empties the list. A line such as "Zone:Walker" means that Zone was told
 * about Walker's collider.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "platform/physics/PhysicsFixture.hpp"

namespace {

using physicstest::box;
using physicstest::Mover;
using physicstest::PhysicsFixture;
using physicstest::sphere;
using physicstest::Touches;
using platform::Vec3;
using Lines = std::vector<std::string>;

class PhysicsStep : public PhysicsFixture {};

TEST_F(PhysicsStep, StepsFollowScaledTimeAndNoneRunWhileTheTimeScaleIsZero) {
  struct Case {
    const char* what;
    double frameSeconds;
    float timeScale;
    int frames;
    std::int64_t steps;
  };
  // The expected counts are scaled seconds divided by the 0.02 s step. Four frames of 0.25 s make
  // 1 s, so 50 steps, and half speed turns 1 s into 0.5 s, so 25. Three frames of 2 s count as 3 *
  // 1/3 s, which gives 50 steps instead of 300.
  const Case cases[] = {
      {"a step per frame at 1/50", 1.0 / 50.0, 1.0f, 50, 50},
      {"one second of 1/60 frames", 1.0 / 60.0, 1.0f, 60, 50},
      {"quarter-second frames", 0.25, 1.0f, 4, 50},
      {"half speed", 1.0 / 50.0, 0.5f, 50, 25},
      {"paused", 1.0 / 50.0, 0.0f, 100, 0},
      {"frames beyond the 1/3 s cap count 1/3 s", 2.0, 1.0f, 3, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world_->clock().setTimeScale(c.timeScale);
    // The cases share one world and its step counter keeps growing, so only the difference counts.
    std::int64_t before = physics().steps();
    frames(c.frames, c.frameSeconds);
    EXPECT_EQ(physics().steps() - before, c.steps);
    // Finish the partial step, so the next case starts on a step boundary.
    world_->clock().setTimeScale(1.0f);
    while (physics().steps() - before < c.steps + 1) frames(1, 0.001);
  }
}

TEST_F(PhysicsStep, WhilePausedNothingMovesAndNoContactIsFound) {
  collider("Zone", box(Vec3(1.0f), true), {0, 0, 0});
  auto& walker = collider("Walker", sphere(0.2f), {0, 0, -2});
  walker.addComponent<Mover>().velocity = {0, 0, 10};
  // The walker is still far outside after this frame: the zone ends at z = -0.5 and the walker has
  // only come from -2 to about -1.8.
  frames(1);
  world_->clock().setTimeScale(0.0f);
  walker.transform().setPosition({0, 0, 0});  // placed inside while paused
  frames(20);
  EXPECT_EQ(take(), Lines{});
  world_->clock().setTimeScale(1.0f);
  // Physics runs before the updates, so the step sees the walker where it was placed, before its
  // Mover carries it on.
  frames(1);
  EXPECT_EQ(take(), (Lines{"Zone:Walker", "Walker:Zone"}));
}

// A small scene with every kind of object: gibs thrown onto the ground, shots flying through enemies
// that walk, contacts that destroy and clone. Returns everything observable, bit for bit.
std::string runScene() {
  // A gtest fixture is abstract until TestBody() exists. The empty override lets this function
  // create the fixture itself, so each call starts from a new world.
  struct Scene : PhysicsFixture {
    void TestBody() override {}
  } scene;
  scene.ground();
  std::vector<platform::GameObject*> gibs;
  // Two rows of three: i % 3 gives x = -0.3, 0 and 0.3, and the integer division i / 3 gives y =
  // 1.0 or 1.3.
  for (int i = 0; i < 6; ++i) {
    auto& gib = scene.collider("Gib" + std::to_string(i), box(Vec3(0.25f)),
                               {0.3f * static_cast<float>(i % 3) - 0.3f, 1.0f + 0.3f * static_cast<float>(i / 3), 0},
                               "Debris", false);
    scene.body(gib, 0.2f);
    gibs.push_back(&gib);
  }
  // The enemies stand in the lanes x = -2, 0 and 2 that the shots use, and walk towards them.
  for (int i = 0; i < 8; ++i) {
    auto& enemy = scene.collider("Enemy" + std::to_string(i), box(Vec3(1, 2, 1), true),
                                 {static_cast<float>(i % 3) * 2 - 2, 0, 5.0f + static_cast<float>(i)}, "Enemy");
    enemy.addComponent<Mover>().velocity = {0, 0, -2};
  }
  scene.frames(1);
  for (auto* gib : gibs) {
    auto* body = gib->getComponent<platform::RigidBody>();
    body->addExplosionForce(10, {0, 0.8f, 0}, 100, 0.5f);
    body->addTorque({500, 500, 500});
  }
  std::string record;
  // A volley of three shots joins on every tenth frame, 60 shots in all.
  for (int frame = 0; frame < 200; ++frame) {
    if (frame % 10 == 0) {
      for (int lane = 0; lane < 3; ++lane) {
        auto& shot = scene.collider("Shot", sphere(0.2f, true), {static_cast<float>(lane) * 2 - 2, 0, 0}, "Shot");
        shot.getComponent<Touches>()->destroySelf = true;
        scene.body(shot, 1.0f, false).setVelocity({0, 0, 12});
      }
    }
    // The uneven frame times make the number of steps per frame vary: 1/30 s holds one or two
    // steps of 0.02 s, 1/75 s holds none or one.
    scene.frames(1, frame % 3 == 0 ? 1.0 / 30.0 : 1.0 / 75.0);
  }
  for (const std::string& line : scene.take()) record += line + "\n";
  // Contacts go into the record first, in delivery order, then the objects in the order the world
  // holds them, so a change in either order shows up as well.
  for (const auto& object : scene.objects().objects()) {
    Vec3 p = object->transform().position();
    platform::Quat q = object->transform().rotation();
    char bits[sizeof(p) + sizeof(q)];
    // The raw bytes are compared because printed numbers could round away a difference in the last
    // bits.
    std::memcpy(bits, &p, sizeof(p));
    std::memcpy(bits + sizeof(p), &q, sizeof(q));
    record += object->name() + " " + std::string(bits, sizeof(bits)) + "\n";
  }
  return record;
}

TEST(PhysicsDeterminism, TheSameFrameTimesGiveTheSamePositionsAndContactOrder) {
  std::string first = runScene();
  std::string second = runScene();
  // Without this check, two runs in which nothing touched would also compare equal.
  EXPECT_NE(first.find("Shot:Enemy"), std::string::npos) << "the scene has contacts";
  EXPECT_EQ(first, second);
}

class ColliderData : public PhysicsFixture {};

TEST_F(ColliderData, CollidersAndBodiesComeFromSceneDataAndClonesKeepTheirValues) {
  auto roots = world_->buildObjects(platform::Json::parse(R"([
    {"name": "Gate", "layer": "Trigger", "components": [
      {"type": "Collider", "shape": "capsule", "center": [0, 1, 0], "size": [0.5, 3, 0.5], "isTrigger": true},
      {"type": "Touches"}]},
    {"name": "Ball", "layer": "Player", "transform": {"position": [0, 1, 0.6]}, "components": [
      {"type": "Collider", "shape": "sphere", "size": [0.2, 0, 0]},
      {"type": "RigidBody", "mass": 3, "useGravity": false, "maxAngularVelocity": 2},
      {"type": "Touches"}]}
  ])"));
  auto* ball = roots[1]->getComponent<platform::RigidBody>();
  EXPECT_EQ(ball->mass(), 3.0f);
  EXPECT_FALSE(ball->useGravity());
  EXPECT_EQ(ball->maxAngularVelocity(), 2.0f);
  // The first size entry acts as the radius of both shapes: 0.5 + 0.2 = 0.7 reaches across the 0.6
  // between capsule axis and ball. Read as diameters, 0.35 would not.
  frames(2);
  EXPECT_EQ(take(), (Lines{"Gate:Ball", "Ball:Gate"}));

  auto& copy = objects().instantiate(*roots[0], {5, 0, 0}, platform::Quat(1, 0, 0, 0));
  const auto* shape = copy.getComponent<platform::Collider>();
  EXPECT_EQ(shape->shape(), platform::ColliderShape::Capsule);
  EXPECT_EQ(shape->size(), Vec3(0.5f, 3, 0.5f));
  EXPECT_TRUE(shape->isTrigger());
  // The ball gets the same offset from the copy as it had from the original, so a contact shows
  // that the cloned shape really is in the world.
  roots[1]->transform().setPosition({5, 1, 0.6f});
  frames(2);
  EXPECT_EQ(take(), (Lines{"Ball:Gate", "Gate:Ball"})) << "the ball joined the world before the copy";

  // A shape name that is not known must stop the load with an error.
  EXPECT_THROW(world_->buildObjects(platform::Json::parse(
                   R"([{"name": "Bad", "components": [{"type": "Collider", "shape": "cube"}]}])")),
               platform::LoadError);
}

}  // namespace
