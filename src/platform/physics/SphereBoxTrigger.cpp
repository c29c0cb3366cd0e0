/*
 * Reports overlap between a sphere and a box without running an iterative solver. CreateFunc picks
 * the algorithm when a pair is first made; for a trigger pair, processCollision then sorts out
 * which body is the sphere, asks distance() for the signed gap and adds a contact point only when
 * that gap is negative. The contact manifold is made on the first pass, kept for the algorithm's
 * lifetime and handed back to the dispatcher by the destructor.
 */
#include "platform/physics/SphereBoxTrigger.hpp"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>

namespace platform {

SphereBoxTrigger::SphereBoxTrigger(const btCollisionAlgorithmConstructionInfo& info, bool swapped)
    : btCollisionAlgorithm(info), swapped_(swapped) {}

SphereBoxTrigger::~SphereBoxTrigger() {
  // The algorithm owns the manifold; it is still null if processCollision never ran.
  if (manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
}

void SphereBoxTrigger::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ != nullptr) manifolds.push_back(manifold_);
}

btScalar SphereBoxTrigger::distance(const btSphereShape& sphere, const btTransform& spherePlace, const btBoxShape& box,
                                    const btTransform& boxPlace) {
  // Working in the box's own frame makes its faces line up with the axes, so a rotated box needs
  // no special case.
  const btVector3 centre = boxPlace.invXform(spherePlace.getOrigin());
  const btVector3& half = box.getHalfExtentsWithoutMargin();
  btVector3 outside(0, 0, 0);
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar beyond = std::fabs(centre[axis]) - half[axis];
    // An axis on which the centre lies between the two faces stays zero, so the length covers
    // face, edge and corner cases alike.
    if (beyond > 0) outside[axis] = beyond;
  }
  const btScalar reach = sphere.getRadius() + box.getMargin();
  const btScalar away = outside.length();
  // With half extents 0.96, margin 0.04 and radius 0.5, a centre at (2, 0, 0) is 1.04 beyond the
  // face, and less the reach of 0.54 the gap is 0.5.
  if (away > 0) return away - reach;
  // The centre is inside the shrunk box: how far it is from leaving it.
  btScalar inside = half[0] - std::fabs(centre[0]);
  for (int axis = 1; axis < 3; ++axis) inside = std::min(inside, half[axis] - std::fabs(centre[axis]));
  // With the same shapes, a centre at (0.9, 0, 0) is 0.06 from the nearest face, giving -0.06 -
  // 0.54 = -0.6.
  return -inside - reach;
}

void SphereBoxTrigger::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& /*dispatchInfo*/, btManifoldResult* result) {
  // Made where the general solver makes it, at the pair's first pass, so manifolds come in the same order.
  if (manifold_ == nullptr)
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  // Must come before addContactPoint, which writes into the manifold set here.
  result->setPersistentManifold(manifold_);
  const btCollisionObjectWrapper* sphereWrap = swapped_ ? body1 : body0;
  const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
  // The unchecked casts hold only if the create function is registered for the right shape types
  // with the matching swapped flag.
  const auto& sphere = static_cast<const btSphereShape&>(*sphereWrap->getCollisionShape());
  const auto& box = static_cast<const btBoxShape&>(*boxWrap->getCollisionShape());
  const btTransform& boxPlace = boxWrap->getWorldTransform();
  const btScalar depth = distance(sphere, sphereWrap->getWorldTransform(), box, boxPlace);
  // Shapes that just touch, at exactly zero, do not count as overlapping.
  if (depth >= 0) return;
  // A point on the box, with the normal from the box toward the sphere's centre; only the depth is read.
  const btVector3 towardSphere = sphereWrap->getWorldTransform().getOrigin() - boxPlace.getOrigin();
  // Coinciding centres give no direction to normalize, so an arbitrary unit vector stands in.
  btVector3 normal = towardSphere.fuzzyZero() ? btVector3(0, 1, 0) : towardSphere.normalized();
  // Bullet wants the normal to point from body1 toward body0; when the box is body0 that is the
  // opposite direction.
  if (swapped_) normal = -normal;
  result->addContactPoint(normal, boxPlace.getOrigin(), depth);
}

btCollisionAlgorithm* SphereBoxTrigger::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                             const btCollisionObjectWrapper* body0,
                                                                             const btCollisionObjectWrapper* body1) {
  // One object without contact response is enough to make a trigger pair. The flags are read only
  // here, so changing them later does not switch an algorithm that already exists.
  if (body0->getCollisionObject()->hasContactResponse() && body1->getCollisionObject()->hasContactResponse()) {
    return general->CreateCollisionAlgorithm(info, body0, body1);
  }
  // The memory comes from the dispatcher, which also frees it, so the object is built in place and
  // must not be deleted directly.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxTrigger));
  return new (memory) SphereBoxTrigger(info, m_swapped);
}

}  // namespace platform
