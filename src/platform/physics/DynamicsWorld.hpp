#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <functional>

namespace platform {

// Bullet's dynamics world as the physics world drives it. Colliders that follow their object's transform are
// brought up to date by the physics world itself, and only when they moved; so the per-pass refresh of
// collision boxes here covers the bodies the simulation moves (dynamic rigid bodies) and nothing else, where
// Bullet's own would recompute the box of every object in the world in every pass.
//
// Kinematic rigid bodies are not Bullet bodies here (the physics world gives a kinematic body's colliders
// plain kinematic collision objects), so the kinematic-velocity bookkeeping over every object is skipped too.
//
// A collision pass calls `beforeNarrowphase` between finding the pairs and testing them: the physics world
// brings the Bullet placement of the objects in pairs up to date there, and of no others.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  std::function<void()> beforeNarrowphase;

  void updateAabbs() override;
  void performDiscreteCollisionDetection() override;

 protected:
  void saveKinematicState(btScalar /*timeStep*/) override {}
};

}  // namespace platform
