/*
 * Runs one collision pass in a fixed order: refresh the boxes, find the overlapping pairs, call
 * the hook, then test the real shapes.
 */
#include "platform/physics/DynamicsWorld.hpp"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace platform {

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // A sleeping body does not move, so its last box still holds.
    if (body->isActive()) updateSingleAabb(body);
  }
}

void DynamicsWorld::performDiscreteCollisionDetection() {
  updateAabbs();
  computeOverlappingPairs();
  // The hook is optional; calling an empty std::function would throw.
  if (beforeNarrowphase) beforeNarrowphase();
  if (btDispatcher* dispatcher = getDispatcher()) {
    dispatcher->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(),
                                          m_dispatcher1);
  }
}

}  // namespace platform
