#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/physics/SphereBoxTrigger.hpp"

namespace {

using platform::SphereBoxTrigger;

// A bare Bullet collision world holding one box and one sphere, with Bullet's own algorithms or with the
// closed form registered as the physics world registers it.
class PairWorld {
 public:
  explicit PairWorld(bool closedForm) {
    dispatcher_ = std::make_unique<btCollisionDispatcher>(&configuration_);
    if (closedForm) {
      sphereBox_ = std::make_unique<SphereBoxTrigger::CreateFunc>(
          configuration_.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), false);
      boxSphere_ = std::make_unique<SphereBoxTrigger::CreateFunc>(
          configuration_.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true);
      dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereBox_.get());
      dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxSphere_.get());
    }
    world_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), &broadphase_, &configuration_);
  }
  ~PairWorld() {
    if (box_) world_->removeCollisionObject(box_.get());
    if (sphere_) world_->removeCollisionObject(sphere_.get());
  }

  // Places the two shapes (the box first in the world when `boxFirst`) and runs one collision pass.
  void place(const btVector3& half, const btQuaternion& turn, btScalar radius, const btVector3& centre,
             bool sphereTrigger, bool boxTrigger, bool boxFirst) {
    boxShape_ = std::make_unique<btBoxShape>(half);
    sphereShape_ = std::make_unique<btSphereShape>(radius);
    box_ = make(boxShape_.get(), btTransform(turn, btVector3(0.3f, -0.2f, 1.0f)), boxTrigger);
    sphere_ = make(sphereShape_.get(), btTransform(btQuaternion::getIdentity(), centre), sphereTrigger);
    if (boxFirst) {
      world_->addCollisionObject(box_.get());
      world_->addCollisionObject(sphere_.get());
    } else {
      world_->addCollisionObject(sphere_.get());
      world_->addCollisionObject(box_.get());
    }
    world_->performDiscreteCollisionDetection();
  }
  void clear() {
    world_->removeCollisionObject(box_.get());
    world_->removeCollisionObject(sphere_.get());
    box_.reset();
    sphere_.reset();
  }

  // What the physics world reads: a contact point at negative distance.
  bool overlapping() const {
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
      const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        if (manifold->getContactPoint(p).getDistance() < 0) return true;
      }
    }
    return false;
  }
  bool usesClosedForm() {
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    return pairs.size() == 1 && dynamic_cast<SphereBoxTrigger*>(pairs[0].m_algorithm) != nullptr;
  }
  const btBoxShape& boxShape() const { return *boxShape_; }
  const btSphereShape& sphereShape() const { return *sphereShape_; }
  const btCollisionObject& box() const { return *box_; }
  const btCollisionObject& sphere() const { return *sphere_; }

 private:
  static std::unique_ptr<btCollisionObject> make(btCollisionShape* shape, const btTransform& place, bool trigger) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(place);
    if (trigger) object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    return object;
  }

  btDefaultCollisionConfiguration configuration_;
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<SphereBoxTrigger::CreateFunc> sphereBox_;
  std::unique_ptr<SphereBoxTrigger::CreateFunc> boxSphere_;
  std::unique_ptr<btCollisionWorld> world_;
  std::unique_ptr<btBoxShape> boxShape_;
  std::unique_ptr<btSphereShape> sphereShape_;
  std::unique_ptr<btCollisionObject> box_;
  std::unique_ptr<btCollisionObject> sphere_;
};

struct Box {
  const char* what;
  btVector3 half;
  btQuaternion turn;
  btScalar radius;
};

// Boxes of the game's sizes and odd ones: thin (their margin shrinks), turned about one and about all axes.
const Box kBoxes[] = {
    {"enemy box", {0.5f, 1.0f, 0.5f}, btQuaternion::getIdentity(), 0.2f},
    {"turned 30 degrees", {0.5f, 1.0f, 0.5f}, btQuaternion(btVector3(0, 1, 0), 0.5235988f), 0.2f},
    {"turned about all axes", {1.5f, 0.4f, 0.8f}, btQuaternion(0.3f, -0.5f, 0.2f), 0.35f},
    {"thin plate", {2.0f, 0.05f, 2.0f}, btQuaternion(btVector3(1, 0, 0), 0.3f), 0.1f},
    {"sphere larger than the box", {0.1f, 0.1f, 0.1f}, btQuaternion::getIdentity(), 1.0f},
};

// Over a grid of sphere centres around each box, in both orders of the pair and with either shape the
// trigger, the closed form reports an overlap exactly where Bullet's general solver does. Centres within a
// hair of the surface are skipped: there both solvers are within their tolerance of zero.
TEST(SphereBoxTrigger, ReportsAnOverlapExactlyWhereBulletsGeneralSolverDoes) {
  for (const Box& shape : kBoxes) {
    int overlaps = 0;
    int misses = 0;
    for (int order = 0; order < 4; ++order) {
      const bool boxFirst = (order & 1) != 0;
      const bool sphereTrigger = (order & 2) == 0;
      PairWorld general(false);
      PairWorld closed(true);
      const btScalar reach = shape.half.length() + shape.radius + 0.2f;
      constexpr int kSteps = 11;
      for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
          for (int k = 0; k < kSteps; ++k) {
            const btVector3 offset =
                btVector3(static_cast<btScalar>(i), static_cast<btScalar>(j), static_cast<btScalar>(k)) *
                    (2 * reach / (kSteps - 1)) -
                btVector3(reach, reach, reach);
            const btVector3 centre = btVector3(0.3f, -0.2f, 1.0f) + offset * 0.97f;
            general.place(shape.half, shape.turn, shape.radius, centre, sphereTrigger, !sphereTrigger, boxFirst);
            closed.place(shape.half, shape.turn, shape.radius, centre, sphereTrigger, !sphereTrigger, boxFirst);
            const btScalar distance =
                SphereBoxTrigger::distance(closed.sphereShape(), closed.sphere().getWorldTransform(), closed.boxShape(),
                                           closed.box().getWorldTransform());
            if (std::fabs(distance) > 1e-4f) {
              ASSERT_EQ(closed.overlapping(), general.overlapping())
                  << shape.what << ", sphere at " << offset.x() << " " << offset.y() << " " << offset.z()
                  << " from the box, distance " << distance << (boxFirst ? ", box first" : ", sphere first");
              (general.overlapping() ? overlaps : misses) += 1;
            }
            general.clear();
            closed.clear();
          }
        }
      }
    }
    // The grid must cover both answers, or it shows nothing.
    EXPECT_GT(overlaps, 50) << shape.what;
    EXPECT_GT(misses, 50) << shape.what;
  }
}

TEST(SphereBoxTrigger, ADistanceIsSignedAndCountsBothMargins) {
  const btBoxShape box(btVector3(0.5f, 1.0f, 0.5f));
  const btSphereShape sphere(0.2f);
  const btTransform at(btQuaternion::getIdentity(), btVector3(0, 0, 0));
  auto distanceAt = [&](btVector3 centre) {
    return SphereBoxTrigger::distance(sphere, btTransform(btQuaternion::getIdentity(), centre), box, at);
  };
  // The box with its margin reaches 0.5 along x; the sphere 0.2 more.
  EXPECT_NEAR(distanceAt({1.0f, 0, 0}), 0.3f, 1e-6f);
  EXPECT_NEAR(distanceAt({0.69f, 0, 0}), -0.01f, 1e-6f);
  // Off a corner the margin rounds the box.
  const btScalar m = box.getMargin();
  const btVector3 corner(0.5f - m, 1.0f - m, 0.5f - m);
  EXPECT_NEAR(distanceAt(corner + btVector3(1, 1, 1).normalized() * 0.5f), 0.5f - 0.2f - m, 1e-5f);
  EXPECT_LT(distanceAt({0, 0.3f, 0}), 0) << "a centre inside the box";
}

TEST(SphereBoxTrigger, APairOfSolidsKeepsBulletsGeneralSolver) {
  PairWorld world(true);
  world.place({0.5f, 0.5f, 0.5f}, btQuaternion::getIdentity(), 0.5f, {0.8f, -0.2f, 1.0f}, false, false, true);
  EXPECT_FALSE(world.usesClosedForm());
  world.clear();
  world.place({0.5f, 0.5f, 0.5f}, btQuaternion::getIdentity(), 0.5f, {0.8f, -0.2f, 1.0f}, true, false, false);
  EXPECT_TRUE(world.usesClosedForm());
  EXPECT_TRUE(world.overlapping());
}

}  // namespace
