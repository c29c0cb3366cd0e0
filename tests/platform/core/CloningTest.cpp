/*
 * Checks what instantiate() does with a tree of objects: which values and references a copy takes
 * over, where it is placed, and that it can go inside its own source. Two small component types
 * describe their fields to the type system and point at each other, and Turret wires them into a
 * tree with one object outside it. The tests clone that tree or a simpler one and compare the copy
 * with its source, by address where references are concerned.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "support/CoreFrame.hpp"

namespace {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::Transform;
using platform::Vec3;
using testsupport::CoreFrame;

// Sight and Gun hold references to each other, so one of them has to be declared ahead.
class Gun;

// Sits on the turret's muzzle and points back at the gun that owns it.
class Sight final : public platform::Behaviour {
 public:
  // The description is built on the first call and shared from then on. Naming the field here is
  // what lets cloning find the reference and point it at the copied gun.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Sight>("Sight").field("gun", &Sight::gun);
    return info;
  }
  Ref<Gun> gun;
};

// Designer fields of every reference kind, pointing both inside and outside its tree, and one run-time field.
class Gun final : public platform::Behaviour {
 public:
  // Members listed with field() are carried over to a clone, while shots, listed with state(),
  // starts again from its initial value: the source's 12 becomes 0 in the copy.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Gun>("Gun")
                                               .field("damage", &Gun::damage)
                                               .field("spread", &Gun::spread)
                                               .field("muzzle", &Gun::muzzle)
                                               .field("aim", &Gun::aim)
                                               .field("barrel", &Gun::barrel)
                                               .field("sight", &Gun::sight)
                                               .field("watch", &Gun::watch)
                                               .state("shots", &Gun::shots);
    return info;
  }
  std::int32_t damage = 1;
  float spread = 0.0f;
  Ref<GameObject> muzzle;
  Ref<Transform> aim;
  Ref<Transform> barrel;
  Ref<Sight> sight;
  std::vector<Ref<GameObject>> watch;
  std::int32_t shots = 0;
};

// Compares with a tolerance because positions that went through a rotation carry small rounding
// errors.
void expectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A turret with a muzzle child, aiming at a player outside its tree.
struct Turret {
  // Members are initialized in the order they are declared, so root must stay ahead of muzzle,
  // whose creation needs root's transform. The player is made without a parent, which keeps it
  // outside the tree that gets cloned.
  explicit Turret(platform::ObjectRegistry& registry)
      : player(registry.createObject("player")),
        root(registry.createObject("turret")),
        muzzle(registry.createObject("muzzle", &root.transform())) {
    gun = &root.addComponent<Gun>();
    sight = &muzzle.addComponent<Sight>();
    gun->damage = 7;
    gun->spread = 0.25f;
    gun->muzzle = &muzzle;
    gun->aim = &player.transform();
    gun->barrel = &muzzle.transform();
    gun->sight = sight;
    // One list with an inner child, an outer object and the root itself, so each entry has to be
    // decided separately.
    gun->watch = {&muzzle, &player, &root};
    gun->shots = 12;
    sight->gun = gun;
    // Differs from the default, so the copy shows whether the flag was carried over.
    sight->enabled = false;
    muzzle.transform().setLocalPosition(Vec3(0, 1, 2));
    // Waking comes last, once all values and references are set. The muzzle gets no call of its
    // own, being a child of root.
    registry.wake(player);
    registry.wake(root);
  }
  GameObject& player;
  GameObject& root;
  GameObject& muzzle;
  Gun* gun;
  Sight* sight;
};

TEST(Cloning, InnerReferencesMoveToTheCopyOuterOnesStay) {
  CoreFrame core;
  Turret source(core.registry());
  GameObject& copy = core.registry().instantiate(source.root);

  ASSERT_NE(&copy, &source.root);
  EXPECT_EQ(copy.name(), "turret");
  // An ASSERT, because the next line reaches for child 0 and must not run without one.
  ASSERT_EQ(copy.transform().childCount(), 1u);
  GameObject& copyMuzzle = copy.transform().child(0)->gameObject();
  EXPECT_EQ(copyMuzzle.name(), "muzzle");
  expectNear(copyMuzzle.transform().localPosition(), Vec3(0, 1, 2));

  Gun* gun = copy.getComponent<Gun>();
  Sight* sight = copyMuzzle.getComponent<Sight>();
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(gun->damage, 7);
  EXPECT_EQ(gun->spread, 0.25f);
  // Addresses are compared, not names, since the copied muzzle has the same name as the original
  // and a reference left on the source would look right.
  EXPECT_EQ(gun->muzzle.get(), &copyMuzzle);
  EXPECT_EQ(gun->sight.get(), sight);
  EXPECT_EQ(sight->gun.get(), gun);
  // The player was not copied, so source and copy aim at the same object.
  EXPECT_EQ(gun->aim.get(), &source.player.transform());
  EXPECT_EQ(gun->barrel.get(), &copyMuzzle.transform());
  ASSERT_EQ(gun->watch.size(), 3u);
  EXPECT_EQ(gun->watch[0].get(), &copyMuzzle);
  EXPECT_EQ(gun->watch[1].get(), &source.player);
  EXPECT_EQ(gun->watch[2].get(), &copy);
  EXPECT_EQ(gun->shots, 0) << "run-time fields start fresh in a copy";
  EXPECT_TRUE(gun->enabled);
  EXPECT_FALSE(sight->enabled) << "a disabled component is copied disabled";

  // The source is untouched.
  EXPECT_EQ(source.gun->muzzle.get(), &source.muzzle);
  // Redirecting the references must happen in the copy only; a source pointing into its clone
  // would fail here.
  EXPECT_EQ(source.sight->gun.get(), source.gun);
  EXPECT_EQ(source.gun->shots, 12);
  EXPECT_EQ(core.errorCount(), 0u) << core.errors();
}

TEST(Cloning, CopyTakesTheGivenPlacementOrTheSourcesWorldPlacement) {
  struct Case {
    const char* name;
    bool nested;  // the source sits under a moved and turned parent
    bool given;
    Vec3 position;
    Vec3 euler;
  };
  // Where a placement is given, position and euler are passed to instantiate(); otherwise position
  // is the world position the copy must end up with. For the nested source that is (10, 0, 0) +
  // (3, 2, -1) = (13, 2, -1).
  const Case cases[] = {
      {"source's own, at the root", false, false, Vec3(1, 2, 3), Vec3(0, 90, 0)},
      {"source's own, under a parent", true, false, Vec3(13, 2, -1), Vec3(0, 180, 0)},
      {"given", false, true, Vec3(5, 0, -5), Vec3(0, 45, 0)},
      {"given, source under a parent", true, true, Vec3(-4, 1, 0), Vec3(30, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame core;
    GameObject& holder = core.registry().createObject("holder");
    holder.transform().setLocalPosition(Vec3(10, 0, 0));
    holder.transform().setLocalEulerAngles(Vec3(0, 90, 0));
    Turret source(core.registry());
    // Set before the source goes under the holder. That step keeps the local values, so the world
    // placement changes with the parent.
    source.root.transform().setLocalPosition(Vec3(1, 2, 3));
    source.root.transform().setLocalEulerAngles(Vec3(0, 90, 0));
    // Under the holder, (1, 2, 3) turned by 90 degrees about y is (3, 2, -1) from (10, 0, 0).
    if (c.nested) source.root.transform().setParent(&holder.transform(), false);

    GameObject& copy = c.given ? core.registry().instantiate(source.root, c.position, platform::quatFromEuler(c.euler))
                               : core.registry().instantiate(source.root);
    // The copy lands at the root even when its source has a parent, which is why it must take the
    // source's world placement and not the local one.
    EXPECT_EQ(copy.transform().parent(), nullptr);
    Vec3 expected = c.given ? c.position : source.root.transform().position();
    expectNear(copy.transform().position(), expected);
    // Under a parent the angles come out of a combined rotation and may be rounded or written
    // differently, so only a root source is held to exact equality.
    if (!c.given && !c.nested) {
      EXPECT_EQ(copy.transform().eulerAngles(), c.euler) << "a root source's angles carry over exactly";
    }
    Quat wanted = c.given ? platform::quatFromEuler(c.euler) : source.root.transform().rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its absolute value is compared.
    EXPECT_NEAR(std::fabs(glm::dot(copy.transform().rotation(), wanted)), 1.0f, 1e-5f);
    if (!c.given) {
      expectNear(copy.transform().position(), c.position);
      // The muzzle's world position depends on the root's position and rotation together, so it
      // also shows that the children followed.
      expectNear(copy.transform().child(0)->position(), source.muzzle.transform().position());
    }
  }
}

TEST(Cloning, CopyPlacedInsideItsOwnSourceClonesTheTreeAsItWas) {
  // A splitter cloning itself as its own child, or under one of its children. Run in a child process: the
  // fault this guards against is unbounded recursion, which would take the whole test program down.
  for (const bool underChild : {false, true}) {
    SCOPED_TRACE(underChild ? "under the source's child" : "under the source itself");
    // The statement reports through its exit code: 0 if the tree is as expected, 3 if not, and a
    // crash matches neither. Four objects must exist at the end: the source, its part, the copy
    // and the copy's part. A clone that took in its own copy would have more, or never finish.
    EXPECT_EXIT(
        {
          CoreFrame core;
          GameObject& source = core.registry().createObject("splitter");
          GameObject& part = core.registry().createObject("part", &source.transform());
          core.registry().wake(source);
          Transform& parent = underChild ? part.transform() : source.transform();
          GameObject& copy = core.registry().instantiate(source, &parent);
          const bool sound = copy.transform().parent() == &parent && copy.transform().childCount() == 1 &&
                             copy.transform().child(0)->gameObject().name() == "part" &&
                             copy.transform().child(0)->childCount() == 0 && core.registry().objects().size() == 4;
          std::exit(sound ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
