#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btBoxShape;
class btPersistentManifold;
class btSphereShape;
class btTransform;

namespace platform {

// The narrowphase of a trigger pair of a sphere and a box, in closed form. Bullet's own sphere/box algorithm
// is switched off in its default configuration, so such a pair goes through the general convex solver
// (GJK, then EPA once the shapes overlap): a shot against a crowd of enemies makes hundreds of those a step.
//
// Contract: it answers what the general solver answers for the pair. Both solvers see the shapes with their
// margins: the sphere as its centre grown by its radius, the box as its box shrunk by its margin and grown
// back by it with rounded edges. They touch when the centre lies closer to the shrunk box than radius plus
// margin, and then the pair's manifold gets one point at negative distance (the overlap depth), the only
// thing the physics world reads of a trigger's manifold. A pair where both objects take part in contact
// response is not a trigger pair: the create function hands it to the general solver, so bodies that
// collide keep their contact points.
class SphereBoxTrigger final : public btCollisionAlgorithm {
 public:
  SphereBoxTrigger(const btCollisionAlgorithmConstructionInfo& info, bool swapped);
  ~SphereBoxTrigger() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* /*body0*/, btCollisionObject* /*body1*/,
                                 const btDispatcherInfo& /*dispatchInfo*/, btManifoldResult* /*result*/) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // The signed distance between the two shapes with their margins: negative when they overlap.
  static btScalar distance(const btSphereShape& sphere, const btTransform& spherePlace, const btBoxShape& box,
                           const btTransform& boxPlace);

  // Registered for (sphere, box) and, swapped, for (box, sphere).
  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    // `general` makes the algorithm of a pair that is not a trigger pair.
    explicit CreateFunc(btCollisionAlgorithmCreateFunc* general, bool swapped) : general(general) {
      m_swapped = swapped;
    }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btCollisionAlgorithmCreateFunc* general;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
};

}  // namespace platform
