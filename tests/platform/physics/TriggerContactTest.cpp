#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.hpp"

namespace {

using physicstest::box;
using physicstest::capsule;
using physicstest::Mover;
using physicstest::PhysicsFixture;
using physicstest::sphere;
using physicstest::Touches;
using platform::Vec3;
using Lines = std::vector<std::string>;

class TriggerContact : public PhysicsFixture {};

TEST_F(TriggerContact, AnOverlapIsReportedOnceToBothObjectsEachWithTheOthersCollider) {
  auto& zone = collider("Zone", box(Vec3(2.0f), true), {0, 0, 0});
  auto& rock = collider("Rock", sphere(0.5f), {0.5f, 0, 0});
  frames(10);
  // One contact, not one per step; each side hears of it once.
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"}));
  EXPECT_EQ(zone.getComponent<Touches>()->lastOther, rock.getComponent<platform::Collider>());
  EXPECT_EQ(rock.getComponent<Touches>()->lastOther, zone.getComponent<platform::Collider>());
  EXPECT_EQ(physics().overlappingPairs(), 1u);
}

TEST_F(TriggerContact, APairThatSeparatesAndOverlapsAgainIsReportedAgain) {
  collider("Zone", box(Vec3(1.0f), true), {0, 0, 0});
  auto& rock = collider("Rock", sphere(0.25f), {0, 0, 0});
  frames(3);
  EXPECT_EQ(take().size(), 2u);
  rock.transform().setPosition({3, 0, 0});
  frames(3);
  EXPECT_EQ(take(), Lines{}) << "separating reports nothing";
  EXPECT_EQ(physics().overlappingPairs(), 0u);
  rock.transform().setPosition({0.2f, 0, 0});
  frames(3);
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"}));
}

TEST_F(TriggerContact, OnlyPairsWithATriggerReportAndOnlyWhenTheShapesReallyIntersect) {
  struct Case {
    const char* what;
    physicstest::Shape first;
    physicstest::Shape second;
    Vec3 offset;  // of the second from the first
    bool reported;
  };
  const Case cases[] = {
      {"trigger and solid", box(Vec3(1.0f), true), sphere(0.5f), {0.8f, 0, 0}, true},
      {"two triggers", box(Vec3(1.0f), true), sphere(0.5f, true), {0.8f, 0, 0}, true},
      {"two solids never report", box(Vec3(1.0f)), sphere(0.5f), {0.8f, 0, 0}, false},
      // The boxes of these shapes overlap; the shapes do not.
      {"sphere off a box corner", box(Vec3(1.0f), true), sphere(0.5f), {0.9f, 0.9f, 0}, false},
      {"sphere over a box corner", box(Vec3(1.0f), true), sphere(0.5f), {0.8f, 0.8f, 0}, true},
      {"spheres off diagonally", sphere(0.5f, true), sphere(0.5f), {0.75f, 0.75f, 0}, false},
      {"spheres touching diagonally", sphere(0.5f, true), sphere(0.5f), {0.65f, 0.65f, 0}, true},
      {"capsule beside a box", capsule(0.25f, 2.0f, true), box(Vec3(1.0f)), {0.8f, 0, 0}, false},
      {"capsule into a box", capsule(0.25f, 2.0f, true), box(Vec3(1.0f)), {0.7f, 0, 0}, true},
      {"capsule tip above a box", capsule(0.25f, 2.0f, true), box(Vec3(1.0f)), {0, 1.55f, 0}, false},
      {"capsule tip into a box", capsule(0.25f, 2.0f, true), box(Vec3(1.0f)), {0, 1.45f, 0}, true},
      {"sphere far away", sphere(0.5f, true), sphere(0.5f), {5, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& a = collider("A", c.first, {10, 0, 0});
    auto& b = collider("B", c.second, Vec3(10, 0, 0) + c.offset);
    frames(2);
    EXPECT_EQ(take(), c.reported ? (Lines{"A:B", "B:A"}) : Lines{});
    objects().destroy(a);
    objects().destroy(b);
    frames(1);
  }
}

TEST_F(TriggerContact, ColliderCentreAndObjectScalePlaceTheShape) {
  auto& zone = collider("Zone", box(Vec3(1.0f), true), {0, 0, 0});
  zone.getComponent<platform::Collider>()->setCenter({0, 0, 2});
  collider("Near", sphere(0.1f), {0, 0, 0.3f});
  frames(2);
  EXPECT_EQ(take(), Lines{}) << "the box sits 2 units ahead of its object";
  collider("Ahead", sphere(0.1f), {0, 0, 2.3f});
  frames(2);
  EXPECT_EQ(take(), (Lines{"Zone:Ahead", "Ahead:Zone"}));

  // Scaled by 3 the box reaches 1.5 from its centre, which the scale also moves (to z = 6).
  zone.transform().setLocalScale(Vec3(3.0f));
  collider("Edge", sphere(0.1f), {0, 0, 7.4f});
  frames(2);
  EXPECT_EQ(take(), (Lines{"Zone:Edge", "Edge:Zone"}));
}

TEST_F(TriggerContact, LayersThatTheMatrixKeepsApartNeverTouch) {
  struct Case {
    const char* first;
    const char* second;
    bool touch;
  };
  const Case cases[] = {
      {"Shot", "Player", false},  {"Shot", "Enemy", true},    {"Shot", "Shot", false},      {"Enemy", "Enemy", false},
      {"Enemy", "Player", true},  {"Pickup", "Player", true}, {"Trigger", "Shot", false},   {"Debris", "Enemy", false},
      {"Ground", "Enemy", false}, {"UI", "Default", false},   {"Default", "Default", true}, {"Trigger", "Enemy", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " with " + c.second);
    EXPECT_EQ(physics().settings().touches(layer(c.first), layer(c.second)), c.touch);
    auto& a = collider("A", sphere(0.5f, true), {0, 0, 0}, c.first);
    auto& b = collider("B", sphere(0.5f, true), {0.2f, 0, 0}, c.second);
    frames(2);
    EXPECT_EQ(take(), c.touch ? (Lines{"A:B", "B:A"}) : Lines{});
    objects().destroy(a);
    objects().destroy(b);
    frames(1);
  }
}

TEST_F(TriggerContact, AColliderFollowsItsObjectsLayerWhenTheLayerChanges) {
  collider("Shot", sphere(0.2f, true), {0, 0, 0}, "Shot");
  auto& other = collider("Other", box(Vec3(1.0f)), {0, 0, 0}, "Player");
  frames(2);
  EXPECT_EQ(take(), Lines{});
  other.setLayer(layer("Enemy"));
  frames(1);
  EXPECT_EQ(take(), (Lines{"Shot:Other", "Other:Shot"}));
}

TEST_F(TriggerContact, ContactsAreDeliveredInsideThePhysicsStepBeforeTheUpdates) {
  auto& zone = collider("Zone", box(Vec3(1.0f), true), {0, 0, 0});
  zone.getComponent<Touches>()->logUpdates = true;
  auto& walker = collider("Walker", sphere(0.2f), {0, 0, -1.0f});
  walker.addComponent<Mover>().velocity = {0, 0, 10};
  frames(2);  // start, then the walker moves 0.2 a frame
  take();
  walker.transform().setPosition({0, 0, -0.8f});
  frames(1);
  // The update of this frame moves the walker to z = -0.6, inside the box; the next frame's physics step
  // finds it and delivers before that frame's updates run.
  EXPECT_EQ(take(), Lines{"Zone.update"});
  frames(1);
  EXPECT_EQ(take(), (Lines{"Zone:Walker", "Walker:Zone", "Zone.update"}));
}

TEST_F(TriggerContact, PairsFoundInOneStepComeInTheOrderTheirCollidersJoinedTheWorld) {
  // A shot that touches two enemies in one step damages both: both pairs are delivered.
  collider("EnemyB", box(Vec3(1.0f), true), {0, 0, 0.5f}, "Enemy");
  collider("EnemyA", box(Vec3(1.0f), true), {0, 0, -0.5f}, "Enemy");
  auto& shot = collider("Shot", sphere(0.2f, true), {0, 0, 5}, "Shot");
  shot.getComponent<Touches>()->destroySelf = true;
  frames(1);
  shot.transform().setPosition({0, 0, 0});
  frames(1);
  EXPECT_EQ(take(), (Lines{"EnemyB:Shot", "Shot:EnemyB", "EnemyA:Shot", "Shot:EnemyA"}));
}

TEST_F(TriggerContact, AHandlerThatDeactivatesTheOtherObjectStopsItsCallsAndItsLaterPairs) {
  auto& zone = collider("Zone", box(Vec3(4.0f), true), {0, 0, 0});
  zone.getComponent<Touches>()->deactivateOther = true;
  auto& first = collider("First", sphere(0.5f), {5, 0, 0});
  auto& second = collider("Second", sphere(0.5f), {5, 0, 0});
  frames(1);
  first.transform().setPosition({0, 0, 0});
  second.transform().setPosition({0, 0, 0});
  frames(1);
  // The zone hears of both; the objects it switched off hear nothing. First and Second also overlap each
  // other, but both are solid.
  EXPECT_EQ(take(), (Lines{"Zone:First", "Zone:Second"}));
  EXPECT_EQ(physics().colliderCount(), 1u);
}

TEST_F(TriggerContact, DeactivatedAndDestroyedCollidersLeaveTheWorld) {
  collider("Zone", box(Vec3(2.0f), true), {0, 0, 0});
  auto& rock = collider("Rock", sphere(0.5f), {0, 0, 0});
  frames(2);
  EXPECT_EQ(take().size(), 2u);

  rock.setActive(false);
  EXPECT_EQ(physics().colliderCount(), 1u) << "out of the world at once";
  frames(3);
  EXPECT_EQ(take(), Lines{});
  rock.setActive(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"})) << "back in the world: a new overlap";

  auto* component = rock.getComponent<platform::Collider>();
  component->enabled = false;
  frames(2);
  EXPECT_EQ(physics().colliderCount(), 1u);
  component->enabled = true;
  frames(1);
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"}));

  // Destroyed: it exists until the end of the frame, then goes without a trace (the sanitizer build checks
  // that nothing still points at it).
  objects().destroy(rock);
  frames(1);
  EXPECT_EQ(physics().colliderCount(), 1u);
  collider("Pebble", sphere(0.5f), {0, 0, 0});
  frames(2);
  EXPECT_EQ(take(), (Lines{"Zone:Pebble", "Pebble:Zone"}));
}

TEST_F(TriggerContact, BothObjectsDestroyingThemselvesInTheirHandlersIsSafe) {
  for (int i = 0; i < 3; ++i) {
    auto& a = collider("A" + std::to_string(i), sphere(0.5f, true), {0, 0, static_cast<float>(i) * 0.1f});
    a.getComponent<Touches>()->destroySelf = true;
  }
  frames(1);
  EXPECT_EQ(take().size(), 6u) << "three pairs, each told to both; destroyed objects exist until the frame ends";
  EXPECT_EQ(physics().colliderCount(), 0u);
  frames(2);
  EXPECT_EQ(take(), Lines{});
}

class TriggerContactTunnelling : public PhysicsFixture {};

TEST_F(TriggerContactTunnelling, ASphereMovedByItsTransformIsCaughtByAOneUnitBoxAtEveryPhase) {
  // A 0.2-radius sphere and a box 1 unit deep overlap while the centres are within 0.7 along the path: a
  // window of 1.4 units. Steps of 1/50 s move it 0.2 at 10 units/s and 1.0 at 50 units/s; both land in
  // the window whatever the starting phase.
  for (float speed : {10.0f, 50.0f}) {
    for (int phase = 0; phase < 10; ++phase) {
      SCOPED_TRACE("speed " + std::to_string(speed) + ", phase " + std::to_string(phase));
      auto& wall = collider("Wall", box(Vec3(1.0f), true), {0, 0, 20});
      auto& shot = collider("Shot", sphere(0.2f, true), {0, 0, 20.0f - 4.0f - phase * speed / 500.0f}, "Shot");
      wall.setLayer(layer("Enemy"));
      shot.addComponent<Mover>().velocity = {0, 0, speed};
      frames(20);
      EXPECT_EQ(take(), (Lines{"Wall:Shot", "Shot:Wall"}));
      objects().destroy(wall);
      objects().destroy(shot);
      frames(1);
    }
  }
}

TEST_F(TriggerContactTunnelling, AFastDynamicBodyIsSweptAlongItsPath) {
  // 100 units/s is 2 units a step: discrete passes would see it before and after the box, never inside.
  auto& wall = collider("Wall", box(Vec3(1.0f), true), {0, 0, 10}, "Enemy");
  auto& shot = collider("Shot", sphere(0.2f, true), {0, 0, 0.9f}, "Shot");
  auto& body = this->body(shot, 1.0f, false);
  body.setVelocity({0, 0, 100});
  frames(10);
  EXPECT_EQ(take(), (Lines{"Wall:Shot", "Shot:Wall"}));
  EXPECT_GT(shot.transform().position().z, 20.0f);
  (void)wall;
}

}  // namespace
