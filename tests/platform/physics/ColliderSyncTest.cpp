#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/ShapeWrites.hpp"
#include "platform/physics/PhysicsFixture.hpp"

namespace {

using physicstest::box;
using physicstest::PhysicsFixture;
using physicstest::sphere;
using platform::Vec3;
using Lines = std::vector<std::string>;

// The step reads only the placement of colliders on root objects while nothing else they are built from
// (enabled flags, layers, scales, parents, collider setters) has been written; these cases make the change
// after several such quiet steps, so a change the quiet path missed would show as a missing contact.
class ColliderSync : public PhysicsFixture {
 protected:
  static constexpr int kQuietFrames = 5;
};

TEST_F(ColliderSync, EveryKindOfChangeAfterQuietStepsReachesTheNextStep) {
  struct Case {
    const char* what;
    std::function<void(platform::GameObject& zone, platform::GameObject& rock)> change;
  };
  const Case cases[] = {
      {"moved by its transform",
       [](auto&, auto& rock) {
         rock.transform().setLocalPosition({0.4f, 0, 0});
       }},
      {"teleported onto it",
       [](auto&, auto& rock) {
         rock.transform().setPosition({0, 0.3f, 0});
       }},
      {"the zone turned onto it",
       [](auto& zone, auto&) {
         zone.transform().setLocalEulerAngles({0, 0, 90});
       }},
      {"scaled until it reaches", [](auto&, auto& rock) { rock.transform().setLocalScale(Vec3(3.0f)); }},
      {"resized through the collider",
       [](auto&, auto& rock) { rock.template getComponent<platform::Collider>()->setSize(Vec3(0.9f)); }},
      {"moved onto a layer that touches", [this](auto&, auto& rock) { rock.setLayer(layer("Enemy")); }},
      {"re-enabled where it overlaps",
       [](auto&, auto& rock) { rock.template getComponent<platform::Collider>()->enabled = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A long zone along x, and a rock above its far end that stays clear until the change.
    auto& zone = collider("Zone", box(Vec3(4.0f, 0.2f, 0.2f), true), {0, 0, 0});
    auto& rock = collider("Rock", sphere(0.25f), {0, 1.5f, 0});
    if (std::string(c.what) == "moved onto a layer that touches") {
      zone.setLayer(layer("Shot"));
      rock.setLayer(layer("Player"));
      rock.transform().setPosition({0.5f, 0, 0});
    }
    if (std::string(c.what) == "re-enabled where it overlaps") {
      rock.getComponent<platform::Collider>()->enabled = false;
      rock.transform().setPosition({0.5f, 0, 0});
    }
    if (std::string(c.what) == "scaled until it reaches" || std::string(c.what) == "resized through the collider") {
      rock.transform().setPosition({0, 0.8f, 0});
    }
    frames(kQuietFrames);
    ASSERT_EQ(take(), Lines{}) << "no contact before the change";
    const auto writesBefore = platform::ShapeWrites::count();
    c.change(zone, rock);
    frames(1);
    EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"}));
    if (std::string(c.what) == "moved by its transform") {
      EXPECT_EQ(platform::ShapeWrites::count(), writesBefore) << "a move is not a change of shape";
    }
    objects().destroy(zone);
    objects().destroy(rock);
    frames(1);
  }
}

TEST_F(ColliderSync, AColliderOnAChildFollowsItsParentsMovesAndTurns) {
  collider("Zone", box(Vec3(1.0f), true), {0, 0, 0});
  platform::GameObject& arm = objects().createObject("Arm");
  arm.transform().setPosition({3, 0, 0});
  objects().wake(arm);
  platform::GameObject& rock = objects().createObject("Rock", &arm.transform());
  rock.transform().setLocalPosition({0, 0, 2});
  rock.addComponent<platform::Collider>().setSize(Vec3(0.25f));
  rock.getComponent<platform::Collider>()->setShape(platform::ColliderShape::Sphere);
  rock.addComponent<physicstest::Touches>();
  objects().wake(rock);
  frames(kQuietFrames);
  EXPECT_EQ(take(), Lines{});
  // Moving the arm leaves the rock two units off the zone, along the arm's z.
  arm.transform().setPosition({0, 0, -2});
  frames(kQuietFrames);
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"})) << "moved through its parent";
  arm.transform().setPosition({0, 0, 0});
  frames(1);
  EXPECT_EQ(physics().overlappingPairs(), 0u);
  // Turning the arm half round swings the rock from z = 2 to z = -2 and back onto the zone from below.
  arm.transform().setPosition({0, 0, 2});
  arm.transform().setLocalEulerAngles({0, 180, 0});
  frames(1);
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"})) << "turned through its parent";
  EXPECT_NEAR(rock.transform().position().z, 0.0f, 1e-5f);
}

TEST_F(ColliderSync, ADisabledColliderLeavesAtOnceAndIsNotMovedIntoContacts) {
  collider("Zone", box(Vec3(1.0f), true), {0, 0, 0});
  auto& rock = collider("Rock", sphere(0.25f), {0, 0, 0});
  frames(kQuietFrames);
  EXPECT_EQ(take(), (Lines{"Zone:Rock", "Rock:Zone"}));
  rock.getComponent<platform::Collider>()->enabled = false;
  frames(1);
  EXPECT_EQ(physics().overlappingPairs(), 0u);
  // Out and back while disabled: nothing, also after quiet steps.
  rock.transform().setPosition({5, 0, 0});
  frames(kQuietFrames);
  rock.transform().setPosition({0.1f, 0, 0});
  frames(kQuietFrames);
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(physics().overlappingPairs(), 0u);
}

}  // namespace
