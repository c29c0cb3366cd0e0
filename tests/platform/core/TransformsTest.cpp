#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "support/CoreFrame.hpp"

namespace {

using platform::GameObject;
using platform::Quat;
using platform::Transform;
using platform::Vec3;
using testsupport::CoreFrame;

std::string text(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_LE(glm::length(actual - expected), tolerance) << text(actual) << " vs " << text(expected);
}

// Same rotation, whichever sign the quaternion has.
void expectSameRotation(const Quat& actual, const Quat& expected) {
  EXPECT_NEAR(std::fabs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

// Difference of two angles in degrees, across the 0/360 seam.
float angleGap(float a, float b) {
  float gap = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(gap, 360.0f - gap);
}

class Transforms : public ::testing::Test {
 protected:
  Transform& make(const std::string& name, Transform* parent = nullptr) {
    return core.registry().createObject(name, parent).transform();
  }
  CoreFrame core;
};

TEST_F(Transforms, WorldPlacementGoesThroughTurnedAndScaledParents) {
  Transform& parent = make("parent");
  parent.setLocalPosition(Vec3(10, 0, 0));
  parent.setLocalEulerAngles(Vec3(0, 90, 0));
  parent.setLocalScale(Vec3(2));
  Transform& child = make("child", &parent);
  child.setLocalPosition(Vec3(1, 0, 0));
  child.setLocalEulerAngles(Vec3(0, 0, 90));
  Transform& grandchild = make("grandchild", &child);
  grandchild.setLocalPosition(Vec3(0, 2, 0));

  // (1, 0, 0) scaled by 2 and turned 90 degrees about y is (0, 0, -2).
  expectNear(child.position(), Vec3(10, 0, -2));
  expectSameRotation(child.rotation(),
                     platform::quatFromEuler(Vec3(0, 90, 0)) * platform::quatFromEuler(Vec3(0, 0, 90)));
  expectNear(child.forward(), Vec3(1, 0, 0));
  expectNear(child.up(), Vec3(0, 0, 1));
  expectNear(child.eulerAngles(), Vec3(0, 90, 90), 1e-3f);
  expectNear(child.lossyScale(), Vec3(2));
  // (0, 2, 0) rolled by the child is (-2, 0, 0); plus the child's (1, 0, 0) is (-1, 0, 0) in the parent, which
  // the parent scales and turns to (0, 0, 2).
  expectNear(grandchild.position(), Vec3(10, 0, 2));
  expectNear(grandchild.transformPoint(Vec3(0)), grandchild.position());

  // Setting a world position under such a parent reads back as set.
  child.setPosition(Vec3(4, 5, 6));
  expectNear(child.position(), Vec3(4, 5, 6));
  // (4, 5, 6) is (-6, 5, 6) from the parent: turned back by 90 degrees and halved, (-3, 2.5, -3).
  expectNear(child.localPosition(), Vec3(-3, 2.5f, -3));
}

TEST_F(Transforms, SetParentKeepsTheWorldOrTheLocalPlacement) {
  struct Case {
    bool keepWorld;
    Vec3 position;
    Vec3 localPosition;
    Vec3 euler;
    Vec3 lossyScale;
  };
  // The parent sits at (10, 0, 0), turned 90 degrees about y, scaled by 2; the child at (5, 0, 0), turned 45.
  const Case cases[] = {
      {true, Vec3(5, 0, 0), Vec3(0, 0, -2.5f), Vec3(0, 45, 0), Vec3(1)},
      {false, Vec3(10, 0, -10), Vec3(5, 0, 0), Vec3(0, 135, 0), Vec3(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keepWorld ? "keep world" : "keep local");
    CoreFrame frame;
    Transform& parent = frame.registry().createObject("parent").transform();
    parent.setLocalPosition(Vec3(10, 0, 0));
    parent.setLocalEulerAngles(Vec3(0, 90, 0));
    parent.setLocalScale(Vec3(2));
    Transform& child = frame.registry().createObject("child").transform();
    child.setLocalPosition(Vec3(5, 0, 0));
    child.setLocalEulerAngles(Vec3(0, 45, 0));

    child.setParent(&parent, c.keepWorld);
    ASSERT_EQ(child.parent(), &parent);
    EXPECT_EQ(parent.child(0), &child);
    expectNear(child.position(), c.position);
    expectNear(child.localPosition(), c.localPosition);
    expectNear(child.eulerAngles(), c.euler, 1e-3f);
    expectNear(child.lossyScale(), c.lossyScale);

    // And back to the root, keeping the world placement.
    Vec3 world = child.position();
    child.setParent(nullptr, true);
    EXPECT_EQ(parent.childCount(), 0u);
    expectNear(child.position(), world);
    expectNear(child.eulerAngles(), c.euler, 1e-3f);
  }
}

TEST_F(Transforms, SetParentRefusesToMakeALoop) {
  Transform& top = make("top");
  Transform& middle = make("middle", &top);
  Transform& bottom = make("bottom", &middle);
  top.setParent(&bottom);
  EXPECT_EQ(top.parent(), nullptr);
  top.setParent(&top);
  EXPECT_EQ(top.parent(), nullptr);
  EXPECT_EQ(bottom.parent(), &middle);
  EXPECT_TRUE(bottom.isChildOf(top));
  EXPECT_EQ(&bottom.root(), &top);
}

TEST_F(Transforms, ChildrenByIndexAndDirectChildrenByName) {
  Transform& parent = make("parent");
  Transform& a = make("a", &parent);
  Transform& b = make("b", &parent);
  Transform& c = make("c", &parent);
  make("deep", &a);
  b.gameObject().setActive(false);

  EXPECT_EQ(parent.childCount(), 3u);
  EXPECT_EQ(parent.child(0), &a);
  EXPECT_EQ(parent.child(2), &c);
  EXPECT_EQ(parent.child(3), nullptr);
  EXPECT_EQ(parent.find("b"), &b) << "inactive children are found by name too";
  EXPECT_EQ(parent.find("deep"), nullptr) << "only direct children";
  EXPECT_EQ(parent.find("nobody"), nullptr);
  EXPECT_EQ(a.find("deep"), a.child(0));
}

TEST_F(Transforms, EulerAnglesReadBackExactlyAsSet) {
  const Vec3 turned(0, 180, 0);
  Transform& root = make("root");
  root.setLocalEulerAngles(turned);
  EXPECT_EQ(root.localEulerAngles(), turned);
  EXPECT_EQ(root.eulerAngles(), turned);
  expectNear(root.forward(), Vec3(0, 0, -1));

  Transform& other = make("other");
  other.setEulerAngles(turned);
  EXPECT_EQ(other.eulerAngles(), turned);

  Transform& child = make("child", &root);
  child.setLocalEulerAngles(turned);
  EXPECT_EQ(child.localEulerAngles(), turned);
  // The world angles of a child are derived (180 + 180), and whole degrees still come back whole.
  EXPECT_EQ(child.eulerAngles(), Vec3(0, 0, 0));

  Transform& holder = make("holder");
  holder.setLocalEulerAngles(Vec3(0, 90, 0));
  Transform& held = make("held", &holder);
  held.setEulerAngles(turned);
  EXPECT_EQ(held.eulerAngles(), turned);
  EXPECT_EQ(held.localEulerAngles(), Vec3(0, 90, 0));
}

TEST_F(Transforms, EulerAnglesApplyRollThenPitchThenHeading) {
  // Roll 90 takes x to y; heading 90 leaves y alone. The other order would send x to -z first.
  expectNear(platform::quatFromEuler(Vec3(0, 90, 90)) * Vec3(1, 0, 0), Vec3(0, 1, 0));
  // Roll 90 takes x to y, then pitch 90 takes y to z. Pitch first would leave x alone and roll it to y.
  expectNear(platform::quatFromEuler(Vec3(90, 0, 90)) * Vec3(1, 0, 0), Vec3(0, 0, 1));
  // Pitch 90 takes z to -y; heading then leaves it.
  expectNear(platform::quatFromEuler(Vec3(90, 90, 0)) * Vec3(0, 0, 1), Vec3(0, -1, 0));
  expectNear(platform::quatFromEuler(Vec3(0, 90, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
}

TEST_F(Transforms, EulerFromQuatInvertsQuatFromEuler) {
  struct Case {
    Vec3 in;
    Vec3 out;  // each in [0, 360)
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{0, 180, 0}, {0, 180, 0}},
      {{10, 200, 350}, {10, 200, 350}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{375, 720, -360}, {15, 0, 0}},
      {{12.5f, 0.25f, 359.5f}, {12.5f, 0.25f, 359.5f}},
      {{0, 0, 90}, {0, 0, 90}},
      {{90, 30, 0}, {90, 30, 0}},      // straight down: heading and roll share an axis, roll reads 0
      {{-90, 30, 0}, {270, 30, 0}},    // straight up
      {{120, 0, 0}, {60, 180, 180}},   // past vertical: the same rotation, read the other way round
      {{89.8f, 0, 0}, {89.8f, 0, 0}},  // close to vertical but not on it
      {{-89.9f, 40, 10}, {270.1f, 40, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.in));
    Vec3 out = platform::eulerFromQuat(platform::quatFromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f) << text(out);
      EXPECT_LT(out[i], 360.0f) << text(out);
      EXPECT_LE(angleGap(out[i], c.out[i]), 0.01f) << "angle " << i << ": " << text(out);
    }
    expectSameRotation(platform::quatFromEuler(out), platform::quatFromEuler(c.in));
  }
}

}  // namespace
