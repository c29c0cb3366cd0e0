/*
 * Runs the game's colliders, bodies and ground planes in a Bullet world and reports when triggers
 * are entered. Components attach and detach; rebuild() turns one game object's attached components
 * into Bullet objects. fixedSteps() cuts clock time into equal steps, and step() copies transforms
 * into Bullet, simulates, writes body placements back, runs a collision pass and delivers new
 * contacts. slots_ and places_ are parallel arrays under one index, places_ holding what the hot
 * loop reads. A moved collider updates its broadphase box at once, while its Bullet transform
 * waits until a pair or a sweep needs it.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.hpp"
#include "platform/core/EnabledFlag.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/ShapeWrites.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/DynamicsWorld.hpp"
#include "platform/physics/GroundPlane.hpp"
#include "platform/physics/LayerSweepBroadphase.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereBoxTrigger.hpp"

namespace platform {

namespace {

// Bullet's mass 0 means "static"; a dynamic body with no mass given gets the smallest one that still moves.
constexpr float kMinMass = 1e-7f;
// Below this a box or sphere degenerates and Bullet's margins go negative.
constexpr float kMinExtent = 1e-4f;

btVector3 toBullet(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion toBullet(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Quat is filled with w first while Bullet takes w last, so the parts are reordered in both
// directions.
Quat fromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Equal as floats (so 0 and -0 are the same, a NaN never is), each part tested without a branch.
bool same(const Vec3& a, const Vec3& b) { return (a.x == b.x) & (a.y == b.y) & (a.z == b.z); }
bool same(const Quat& a, const Quat& b) { return (a.w == b.w) & (a.x == b.x) & (a.y == b.y) & (a.z == b.z); }

// A negative scale mirrors an object, but a shape needs positive extents, so makeShape() works
// from magnitudes.
Vec3 absolute(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Placement of a collider's shape: its object's placement moved by the centre offset in the object's axes.
btTransform placement(const Vec3& position, const Quat& rotation, const Vec3& offset) {
  // The offset must already be scaled by the caller. With an offset of (0, 1, 0) and a quarter
  // turn about z, the shape's centre lands one unit along -x from the object.
  return btTransform(toBullet(rotation), toBullet(position + rotation * offset));
}

// The smallest distance from the shape's centre to its surface: a body that moves further in one step can
// pass over something thin between two collision passes.
btScalar thickness(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::min({half.x(), half.y(), half.z()});
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE:
      return static_cast<const btCapsuleShape&>(shape).getRadius();
    default:
      // No movement is longer than this, so sweep() passes over shapes of other kinds.
      return BT_LARGE_FLOAT;
  }
}

// The smaller id goes in the upper half, so both orders give one key: ids 7 and 3 give 3 << 32 | 7
// either way. deliver() takes the ids apart again in that order.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t{a} << 32 | b) : (std::uint64_t{b} << 32 | a);
}

// Writes into the caller's vector, which must outlive it; sweep() reuses one vector for all its
// bodies.
struct CollectProxies final : btBroadphaseAabbCallback {
  explicit CollectProxies(std::vector<btBroadphaseProxy*>& out) : out(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(const_cast<btBroadphaseProxy*>(proxy));
    return true;
  }
  std::vector<btBroadphaseProxy*>& out;
};

// sweep() needs to know only whether the path met the shape, so the point and normal of the hit
// are dropped.
struct AnyHit final : btCollisionWorld::ConvexResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool /*normalInWorldSpace*/) override {
    hit = true;
    return result.m_hitFraction;
  }
  bool hit = false;
};

}  // namespace

// Where a body stood before the simulation moved it. syncBodies() records these, sweep() reads
// them, and step() clears them at its end, so the raw pointer serves for one step only.
struct PhysicsWorld::SweepStart {
  RigidBody* body;
  btTransform from;
};

// Simulated time starts at the clock's present time, so a world made late owes no steps for the
// time before it. A step is at least one nanosecond, without which the loop in fixedSteps() would
// not advance. One pool serves all three shape kinds, so its blocks have the largest size and
// alignment among them.
PhysicsWorld::PhysicsWorld(ObjectRegistry& objects, PhysicsSettings settings)
    : objects_(&objects),
      settings_(std::move(settings)),
      stepNanos_(std::max<std::int64_t>(1, Clock::toNanos(settings_.fixedStep))),
      simulatedNanos_(objects.clock().nowNanos()),
      objectPool_(sizeof(btCollisionObject), alignof(btCollisionObject)),
      shapePool_(std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)}),
                 std::max({alignof(btBoxShape), alignof(btSphereShape), alignof(btCapsuleShape)})) {
  btDefaultCollisionConstructionInfo construction;
  // Bullet's pools hold this many manifolds and algorithms before it allocates one by one; a lane game has
  // a few hundred touching pairs at most, and the pools cost memory up front.
  construction.m_defaultMaxPersistentManifoldPoolSize = 1024;
  construction.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>(construction);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  // A shot against a crowd is a sphere against boxes: trigger pairs of those take the closed form.
  sphereBox_ = std::make_unique<SphereBoxTrigger::CreateFunc>(
      configuration_->getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), false);
  boxSphere_ = std::make_unique<SphereBoxTrigger::CreateFunc>(
      configuration_->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true);
  // Bullet looks an algorithm up by the ordered pair of shape types, so sphere against box and box
  // against sphere each need an entry.
  dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereBox_.get());
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxSphere_.get());
  broadphase_ = std::make_unique<LayerSweepBroadphase>(settings_.masks());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  bullet_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
  bullet_->setGravity(toBullet(settings_.gravity));
  // Left on, this makes Bullet recompute the boxes of sleeping objects as well in every pass.
  bullet_->setForceUpdateAllAabbs(false);
  // Moved colliders may still have an old transform in Bullet. flushPairs() reads the pair cache,
  // so it has to run once the pairs are up to date and before any shapes are tested.
  bullet_->beforeNarrowphase = [this] { flushPairs(); };
  emptyShape_ = std::make_unique<btEmptyShape>();

  objects.provide<PhysicsWorld>(this);

  // Objects that are already live join now; their own enable hooks find them joined.
  for (const auto& object : objects.objects()) {
    if (!object->activeInHierarchy()) continue;
    // The order of these loops does not affect the result: each attach rebuilds the whole object
    // from whatever has joined so far, so the last one sees everything.
    for (Collider* collider : object->getComponents<Collider>()) attach(*collider);
    for (RigidBody* body : object->getComponents<RigidBody>()) attach(*body);
    for (GroundPlane* plane : object->getComponents<GroundPlane>()) attach(*plane);
  }
}

// The components outlive the world, so their pointers to it are cleared; a later detach() then
// finds another world and returns. Bodies go first, because a btRigidBody uses the shape of one of
// the colliders.
PhysicsWorld::~PhysicsWorld() {
  for (RigidBody* body : bodies_) {
    unbuild(*body);
    body->world_ = nullptr;
  }
  for (ColliderSlot& slot : slots_) {
    unbuild(*slot.collider);
    slot.collider->world_ = nullptr;
    slot.collider->id_ = 0;
  }
  for (GroundPlane* plane : planes_) {
    if (plane->btObject_) bullet_->removeCollisionObject(plane->btObject_.get());
    plane->btObject_.reset();
    plane->btShape_.reset();
    plane->world_ = nullptr;
  }
  objects_->provide<PhysicsWorld>(nullptr);
}

// The number of slots would not do: a disabled collider keeps its slot although rebuild() gives it
// no Bullet object.
std::size_t PhysicsWorld::colliderCount() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const ColliderSlot& slot) { return slot.collider->inWorld(); }));
}

// Layer 3 gives 8. A number without a name, including the -1 of a failed lookup, gives 0, and the
// broadphase pairs a proxy of group 0 with nothing.
int PhysicsWorld::group(int layer) const {
  return layer >= 0 && layer < static_cast<int>(settings_.layers.size()) ? static_cast<int>(1u << layer) : 0;
}

int PhysicsWorld::mask(int layer) const { return group(layer) != 0 ? static_cast<int>(settings_.mask(layer)) : 0; }

// Valid only while the collider is attached; removeSlot() keeps the index right when slots move.
PhysicsWorld::ColliderSlot& PhysicsWorld::slotOf(const Collider& collider) { return slots_[collider.slot_]; }

// Both marks are needed: anyChanged_ sends the next full pass down the slow path, and the slot's
// own flag tells syncSlow() which object to rebuild.
void PhysicsWorld::changed(const Collider& collider) {
  slotOf(collider).changed = true;
  anyChanged_ = true;
}

// Fills the gap with the last slot, so removal costs the same however many there are, but order is
// not kept. Both arrays must move together. When the slot is itself the last one, it is copied
// onto itself and then dropped. Call it after unbuild(), which still uses the collider's index.
void PhysicsWorld::removeSlot(std::uint32_t at) {
  slots_[at] = slots_.back();
  places_[at] = places_.back();
  slots_[at].collider->slot_ = at;
  slots_.pop_back();
  places_.pop_back();
}

// ---- membership -------------------------------------------------------------------------------------------

void PhysicsWorld::attach(Collider& collider) {
  if (collider.world_ == this) return;
  collider.world_ = this;
  // Each attach gives a new id, so a contact found before a collider left and rejoined no longer
  // matches it in deliver().
  collider.id_ = nextColliderId_++;
  collider.slot_ = static_cast<std::uint32_t>(slots_.size());
  ColliderSlot slot;
  slot.collider = &collider;
  slots_.push_back(slot);
  ColliderPlace place;
  place.object = &collider.gameObject();
  places_.push_back(place);
  // The whole object is rebuilt rather than this collider alone, since the newcomer may become the
  // shape of the object's body.
  rebuild(collider.gameObject());
}

void PhysicsWorld::detach(Collider& collider) {
  if (collider.world_ != this) return;
  // Read before unbuild(), which clears the link between the collider and its body.
  RigidBody* body = collider.body_;
  unbuild(collider);
  removeSlot(collider.slot_);
  collider.world_ = nullptr;
  collider.id_ = 0;
  // The body this collider shaped goes on with the object's next collider, or with none.
  if (body != nullptr && body->world_ == this) rebuild(body->gameObject());
}

void PhysicsWorld::attach(RigidBody& body) {
  if (body.world_ == this) return;
  body.world_ = this;
  body.slot_ = static_cast<std::uint32_t>(bodies_.size());
  bodies_.push_back(&body);
  rebuild(body.gameObject());
}

// The body's pending force and torque are dropped, so a body that joins again later does not start
// with an old push. Its velocity stays in the component, and buildBody() hands it to Bullet again.
void PhysicsWorld::detach(RigidBody& body) {
  if (body.world_ != this) return;
  unbuild(body);
  RigidBody* last = bodies_.back();
  bodies_[body.slot_] = last;
  last->slot_ = body.slot_;
  bodies_.pop_back();
  body.world_ = nullptr;
  body.pendingForce_ = Vec3(0.0f);
  body.pendingTorque_ = Vec3(0.0f);
  // Its colliders stay, now following the object.
  rebuild(body.gameObject());
}

void PhysicsWorld::attach(GroundPlane& plane) {
  if (plane.world_ == this) return;
  plane.world_ = this;
  plane.slot_ = static_cast<std::uint32_t>(planes_.size());
  planes_.push_back(&plane);
  buildPlane(plane);
}

void PhysicsWorld::detach(GroundPlane& plane) {
  if (plane.world_ != this) return;
  // The object leaves Bullet's world before it is freed, and the shape goes last because the
  // object points to it.
  if (plane.btObject_) bullet_->removeCollisionObject(plane.btObject_.get());
  plane.btObject_.reset();
  plane.btShape_.reset();
  GroundPlane* last = planes_.back();
  planes_[plane.slot_] = last;
  last->slot_ = plane.slot_;
  planes_.pop_back();
  plane.world_ = nullptr;
}

void PhysicsWorld::forget(Collider& collider) {
  // Unlike detach(), this does not rebuild the object on the spot; it only leaves a mark for
  // syncBodies(). The body is read first because unbuild() clears the link.
  RigidBody* body = collider.body_;
  unbuild(collider);
  // The body lost its shape; it is rebuilt at the next step if it lives on.
  if (body != nullptr) body->changed_ = true;
  removeSlot(collider.slot_);
  collider.world_ = nullptr;
}

// The collider that shaped this body is marked before unbuild() clears shape_. The next full pass
// then rebuilds its object, and the collider gets a collision object of its own.
void PhysicsWorld::forget(RigidBody& body) {
  if (Collider* shape = body.shape_) {
    slotOf(*shape).changed = true;
    anyChanged_ = true;
  }
  unbuild(body);
  RigidBody* last = bodies_.back();
  bodies_[body.slot_] = last;
  last->slot_ = body.slot_;
  bodies_.pop_back();
  body.world_ = nullptr;
}

// ---- building Bullet objects --------------------------------------------------------------------------------

btCollisionShape* PhysicsWorld::makeShape(const Collider& collider) {
  // Uses the scale stored in the slot, not the transform's present one, so rebuild() must fill the
  // slot before any shape is made.
  const Vec3 scale = absolute(slots_[collider.slot_].builtScale);
  const Vec3 size = absolute(collider.size_);
  switch (collider.shape_) {
    case ColliderShape::Sphere: {
      // For a sphere, size.x is the radius, and the largest scale axis counts: radius 0.5 under
      // scale (1, 2, 1) becomes 1.
      float radius = std::max(size.x * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      return shapePool_.make<btSphereShape>(radius);
    }
    case ColliderShape::Capsule: {
      // For a capsule, size.x is the radius and size.y the full height, while Bullet wants only
      // the length between the two end caps. Radius 0.5 and height 2 leave 1; a height of 0.8
      // would leave less than nothing and is held at 0, which is a sphere.
      float radius = std::max(size.x * std::max(scale.x, scale.z), kMinExtent);
      float height = size.y * scale.y;
      return shapePool_.make<btCapsuleShape>(radius, std::max(height - 2.0f * radius, 0.0f));
    }
    case ColliderShape::Box:
      break;
  }
  // Bullet takes half extents, so a size of 2 becomes 1; a side of zero becomes kMinExtent.
  Vec3 half = glm::max(size * scale * 0.5f, Vec3(kMinExtent));
  return shapePool_.make<btBoxShape>(toBullet(half));
}

// A collider is either the shape of a body or has a collision object of its own, and both cases
// end here with its pointers cleared. Taking down a shape takes its body down as well, so the
// caller has to rebuild the object if the body is to go on. The Bullet object leaves the world
// before its memory returns to the pool, and the shape it points to goes after it.
void PhysicsWorld::unbuild(Collider& collider) {
  if (collider.body_ != nullptr) unbuild(*collider.body_);
  if (collider.btObject_ != nullptr) bullet_->removeCollisionObject(collider.btObject_);
  ColliderSlot& slot = slots_[collider.slot_];
  slot.own = nullptr;
  // Without a box the fast loop of syncColliders() passes over this collider.
  places_[collider.slot_].box = kNoBox;
  if (slot.followsBody) --followers_;
  slot.followsBody = false;
  objectPool_.destroy(collider.btObject_);
  collider.btObject_ = nullptr;
  shapePool_.destroy(collider.btShape_);
  collider.btShape_ = nullptr;
  collider.bullet_ = nullptr;
}

// The btRigidBody goes first, because it points to the shape. The shape's memory is returned here
// although the collider holds the pointer; clearing that pointer keeps unbuild() of the collider
// from returning it a second time. The shared empty shape of a body without a collider is left
// alone.
void PhysicsWorld::unbuild(RigidBody& body) {
  if (body.bullet_) bullet_->removeRigidBody(body.bullet_.get());
  body.bullet_.reset();
  if (Collider* shape = body.shape_) {
    shape->bullet_ = nullptr;
    shape->body_ = nullptr;
    shapePool_.destroy(shape->btShape_);
    shape->btShape_ = nullptr;
  }
  body.shape_ = nullptr;
}

// Takes down what the object has in Bullet and builds it again from its attached components. With
// a dynamic body, the first enabled collider becomes the body's shape, and the other enabled ones
// get objects of their own that follow the body. With a kinematic body or none, every enabled
// collider gets its own object. Colliders that are disabled keep their slot and have nothing in
// Bullet.
void PhysicsWorld::rebuild(GameObject& object) {
  RigidBody* body = nullptr;
  for (RigidBody* candidate : object.getComponents<RigidBody>()) {
    if (candidate->world_ == this) {
      body = candidate;
      break;
    }
  }
  std::vector<Collider*> colliders;
  for (Collider* collider : object.getComponents<Collider>()) {
    if (collider->world_ == this) colliders.push_back(collider);
  }
  if (body != nullptr) unbuild(*body);
  for (Collider* collider : colliders) unbuild(*collider);

  const Transform& transform = object.transform();
  const bool dynamic = body != nullptr && !body->isKinematic_;
  Collider* shape = nullptr;
  if (dynamic) {
    auto enabled = std::find_if(colliders.begin(), colliders.end(), [](const Collider* c) { return c->enabled; });
    shape = enabled != colliders.end() ? *enabled : nullptr;
  }
  // Recorded for disabled colliders too, so syncSlow() can see when one is switched on. This has
  // to come before the building below, which reads the stored layer and scale.
  for (Collider* collider : colliders) {
    ColliderSlot& slot = slotOf(*collider);
    slot.builtEnabled = collider->enabled;
    slot.builtLayer = object.layer();
    slot.builtScale = transform.lossyScale();
    slot.changed = false;
  }
  // The shape is null when no collider is enabled; the body is still simulated, but touches
  // nothing.
  if (dynamic) buildBody(*body, shape);
  if (body != nullptr) body->changed_ = false;
  for (Collider* collider : colliders) {
    if (collider == shape || !collider->enabled) continue;
    buildCollider(*collider);
    if (dynamic) {
      slotOf(*collider).followsBody = true;
      ++followers_;
    }
  }
}

// Makes a collision object for a collider that no body carries. It is kinematic: the game's
// transforms place it, and the solver never pushes it.
void PhysicsWorld::buildCollider(Collider& collider) {
  const Transform& transform = collider.transform();
  collider.btShape_ = makeShape(collider);
  btCollisionObject* object = objectPool_.make<btCollisionObject>();
  object->setCollisionShape(collider.btShape_);
  int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  // Moved objects never sleep: a pair of sleeping objects would not be tested.
  object->setActivationState(DISABLE_DEACTIVATION);
  object->setUserPointer(&collider);
  ColliderSlot& slot = slots_[collider.slot_];
  bullet_->addCollisionObject(object, group(slot.builtLayer), mask(slot.builtLayer));
  slot.own = object;
  // The handle exists only once Bullet has made the proxy, so this comes after
  // addCollisionObject().
  places_[collider.slot_].box = LayerSweepBroadphase::handleOf(object->getBroadphaseHandle());
  collider.bullet_ = object;
  collider.btObject_ = object;
  // Last, because placeCollider() writes through the slot's object and the box handle set just
  // above.
  placeCollider(collider.slot_, transform.position(), transform.rotation());
}

// Places a collider's own collision object now, box and all.
void PhysicsWorld::placeCollider(std::size_t index, const Vec3& position, const Quat& rotation) {
  // Reads the scale stored at the last rebuild, the same one the shape was made with, so that
  // offset and shape agree.
  const ColliderSlot& slot = slots_[index];
  ColliderPlace& place = places_[index];
  const Collider& collider = *slot.collider;
  place.position = position;
  place.rotation = rotation;
  const btTransform placed = placement(position, rotation, collider.center_ * slot.builtScale);
  slot.own->setWorldTransform(placed);
  btVector3 min, max;
  collider.btShape_->getAabb(placed, min, max);
  // Bullet's margin for contact points, as its own box refresh adds.
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  min -= threshold;
  max += threshold;
  broadphase_->moveBox(place.box, min, max);
  // Kept relative to the object's position, so a move without a turn needs only additions. A
  // sphere of radius 0.5 with no offset and a margin of 0.02 has a low corner of -0.52 on x; with
  // the object at x = 12 its box starts at 11.48. A turn may change the extents, and the box is
  // then measured again here.
  place.boxLow = fromBullet(min) - place.position;
  place.boxHigh = fromBullet(max) - place.position;
}

void PhysicsWorld::flush(const btBroadphaseProxy* proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const auto* collider = static_cast<const Collider*>(object->getUserPointer());
  // Planes and bodies without a shape carry no user pointer. A body's shape does, but has no
  // object of its own in its slot, and the simulation keeps its placement.
  if (collider == nullptr || collider->world_ != this) return;
  const ColliderSlot& slot = slots_[collider->slot_];
  if (slot.own == nullptr) return;
  // Written whether it moved or not: the same numbers as the last placement when it did not.
  const ColliderPlace& place = places_[collider->slot_];
  slot.own->setWorldTransform(placement(place.position, place.rotation, collider->center_ * slot.builtScale));
}

// Writes transforms only for objects that are in some pair, so a crowd that touches nothing costs
// nothing here. An object in several pairs is written several times with the same values.
void PhysicsWorld::flushPairs() {
  const btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    flush(pairs[i].m_pProxy0);
    flush(pairs[i].m_pProxy1);
  }
}

// Makes the btRigidBody from the component's stored state, so velocities survive a rebuild. A null
// shape means the body uses the shared empty shape.
void PhysicsWorld::buildBody(RigidBody& body, Collider* shape) {
  const Transform& transform = body.transform();
  btCollisionShape* bulletShape = emptyShape_.get();
  btScalar mass = std::max(body.mass_, kMinMass);
  btVector3 inertia(0, 0, 0);
  if (shape != nullptr) {
    shape->btShape_ = makeShape(*shape);
    bulletShape = shape->btShape_;
    bulletShape->calculateLocalInertia(mass, inertia);
    body.shapeOffset_ = shape->center_ * slotOf(*shape).builtScale;
  } else {
    // A body without a shape still spins under torque: give it the inertia of a ball of radius 0.5.
    inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    body.shapeOffset_ = Vec3(0.0f);
  }
  // There is no motion state (the null argument); writeBack() reads the placement from the body
  // itself.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bulletShape, inertia);
  auto bullet = std::make_unique<btRigidBody>(info);
  // Remembered as already written, so the next syncBodies() does not take the present placement
  // for a teleport.
  body.writtenPosition_ = transform.position();
  body.writtenRotation_ = transform.rotation();
  bullet->setCenterOfMassTransform(placement(body.writtenPosition_, body.writtenRotation_, body.shapeOffset_));
  if (shape != nullptr && shape->isTrigger_) {
    bullet->setCollisionFlags(bullet->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  // The flag must be set before addRigidBody(), which gives the world's gravity to every dynamic
  // body without it.
  if (!body.useGravity_) {
    bullet->setFlags(bullet->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bullet->setGravity(btVector3(0, 0, 0));
  }
  bullet->setLinearVelocity(toBullet(body.velocity_));
  bullet->setAngularVelocity(toBullet(body.angularVelocity_));
  // The velocities have just been handed over, so syncBodies() need not set them again.
  body.velocitySet_ = false;
  body.angularVelocitySet_ = false;
  bullet->setUserPointer(shape);
  const int layer = body.gameObject().layer();
  // Group and mask 0 keep a body without a shape out of every pair.
  bullet_->addRigidBody(bullet.get(), shape != nullptr ? group(layer) : 0, shape != nullptr ? mask(layer) : 0);
  bullet_->updateSingleAabb(bullet.get());
  if (shape != nullptr) {
    shape->bullet_ = bullet.get();
    shape->body_ = &body;
  }
  body.shape_ = shape;
  body.teleported_ = true;  // no sweep from wherever it was before
  body.bullet_ = std::move(bullet);
}

// The plane has no edges: it passes through the object's position and faces along the object's own
// up axis. The object's scale plays no part.
void PhysicsWorld::buildPlane(GroundPlane& plane) {
  const Transform& transform = plane.transform();
  plane.btShape_ = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(plane.btShape_.get());
  object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  plane.syncedPosition_ = transform.position();
  plane.syncedRotation_ = transform.rotation();
  object->setWorldTransform(placement(plane.syncedPosition_, plane.syncedRotation_, Vec3(0.0f)));
  // An unknown name gives -1, for which group() and mask() both return 0; the plane is still
  // built, so the code that syncs or removes it needs no special case.
  int layer = settings_.layerIndex(plane.layer_);
  if (layer < 0) {
    objects_->log().warning("GroundPlane on \"" + plane.gameObject().name() + "\": no layer named \"" + plane.layer_ +
                            "\" in the physics settings; the plane touches nothing");
  }
  bullet_->addCollisionObject(object.get(), group(layer), mask(layer));
  plane.btObject_ = std::move(object);
}

// ---- the step --------------------------------------------------------------------------------------------

void PhysicsWorld::fixedSteps() {
  // With a step of 20 ms and 50 ms gone by, two steps run and 10 ms stay owed to the next frame.
  // Counting in whole nanoseconds keeps rounding errors from adding up.
  const std::int64_t now = objects_->clock().nowNanos();
  int ran = 0;
  while (simulatedNanos_ + stepNanos_ <= now) {
    if (ran == kMaxStepsPerFrame) {
      // A huge time scale would otherwise make every frame slower than the last.
      if (!warnedDroppedSteps_) {
        objects_->log().warning("Physics: more than " + std::to_string(kMaxStepsPerFrame) +
                                " steps due in one frame; the rest of the frame's time is skipped");
        warnedDroppedSteps_ = true;
      }
      // Forgives the whole backlog; otherwise it would carry over and fill the next frame as well.
      simulatedNanos_ = now;
      break;
    }
    simulatedNanos_ += stepNanos_;
    step();
    ++ran;
  }
}

// The order matters. Transforms written by the game go into Bullet first, and syncBodies() notes
// where each sweep starts. After the simulation, writeBack() moves the game objects, and colliders
// that follow a body are placed again. Only then does the last collision pass run, so triggers are
// judged at the positions where the step ends. collectContacts() comes after that pass because it
// reads the manifolds the pass filled.
void PhysicsWorld::step() {
  ++steps_;
  syncColliders(false);
  syncPlanes();
  syncBodies();
  // With no simulated body the solver is skipped, but the collision pass below still runs, since
  // triggers between plain colliders depend on it.
  const bool dynamics =
      std::any_of(bodies_.begin(), bodies_.end(), [](const RigidBody* b) { return b->isSimulated(); });
  if (dynamics) {
    const auto seconds = static_cast<btScalar>(settings_.fixedStep);
    // Zero substeps tells Bullet to advance by exactly this length once; fixedSteps() has already
    // cut the time into steps.
    bullet_->stepSimulation(seconds, 0, seconds);
    writeBack();
    if (followers_ > 0) syncColliders(true);
  }
  // Trigger pairs have no contact response, so nothing needs their points to persist: clearing them makes
  // every point left after the pass one that this pass found.
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    if (!manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse()) {
      manifold->clearManifold();
    }
  }
  bullet_->performDiscreteCollisionDetection();
  collectContacts();
  // These hold raw pointers to bodies and must not outlast the step.
  sweepStarts_.clear();
}

// Brings the broadphase boxes up to date with the game's transforms. With followersOnly it visits
// just the colliders that ride on a dynamic body, after writeBack() has moved their objects.
void PhysicsWorld::syncColliders(bool followersOnly) {
  // How far ahead to fetch the memory of the colliders and objects to come: far enough that it has arrived
  // when the loop gets there.
  constexpr std::size_t kAhead = 12;
  // A collider's `enabled` is read only when some component's flag was written since the last pass, and
  // its object's layer and scale only when one of those was (ShapeWrites): most steps nothing was, and the
  // loop reads the colliders' placements and their objects' first lines only.
  const std::uint64_t flagWrites = EnabledFlag::writes();
  const bool flagsWritten = flagWrites != enabledWritesSeen_;
  enabledWritesSeen_ = flagWrites;
  const std::size_t count = places_.size();
  if (followersOnly) {
    for (std::size_t i = 0; i < count; ++i) {
      if (slots_[i].followsBody) syncSlow(i, flagsWritten);
    }
    return;
  }
  const std::uint64_t shapeWrites = ShapeWrites::count();
  const bool recheck = flagsWritten || anyChanged_ || shapeWrites != shapeWritesSeen_;
  shapeWritesSeen_ = shapeWrites;
  anyChanged_ = false;
  // By index: a rebuild changes Bullet objects, never these arrays.
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      // The object's first line (its layer and the hot part of its transform) and the broadphase box.
      const ColliderPlace& ahead = places_[i + kAhead];
      // Fetched for writing, as the box is likely to be moved. kNoBox is no real handle and must
      // not be looked up.
      if (ahead.box != kNoBox) __builtin_prefetch(broadphase_->boxAddress(ahead.box), 1);
      __builtin_prefetch(ahead.object);
    }
    ColliderPlace& place = places_[i];
    const Transform& transform = place.object->transform();
    // Most colliders sit on root objects, whose world placement is their local one, and only move. That case
    // is read field by field, with no copies of the vectors: at thousands of colliders a step, the copies'
    // trips through the stack were a large part of the loop's time.
    if (recheck || transform.parent() != nullptr) [[unlikely]] {
      syncSlow(i, flagsWritten);
      continue;
    }
    // A body's shape moves with the simulation; a teleport of its object is the body's business.
    if (place.box == kNoBox) continue;
    const Vec3& position = transform.localPosition();
    const Quat& rotation = transform.localRotation();
    // A turn may change the box's extents, so it needs the full placement; a plain shift can reuse
    // the stored corners.
    const bool turned = !same(rotation, place.rotation);
    if (!turned && same(position, place.position)) continue;
    if (turned) {
      placeCollider(i, position, rotation);
      continue;
    }
    // Moved without turning, the common case: the box shifts, and Bullet's placement waits for a pair.
    place.position = position;
    broadphase_->moveBox(place.box, position.x + place.boxLow.x, position.y + place.boxLow.y,
                         position.z + place.boxLow.z, position.x + place.boxHigh.x, position.y + place.boxHigh.y,
                         position.z + place.boxHigh.z);
  }
}

// The general case of the loop above: a parented object, or a step after something a collider is built
// from may have changed.
void PhysicsWorld::syncSlow(std::size_t index, bool flagsWritten) {
  // One difference rebuilds the whole object. The rebuild refreshes the slots of all its attached
  // colliders, so a sibling reached later in the same pass finds nothing left to do.
  ColliderSlot& slot = slots_[index];
  ColliderPlace& place = places_[index];
  GameObject& object = *place.object;
  const Transform& transform = object.transform();
  const bool root = transform.parent() == nullptr;
  if (slot.changed || (flagsWritten && slot.collider->enabled != slot.builtEnabled) ||
      object.layer() != slot.builtLayer ||
      (root ? transform.localScale() : transform.lossyScale()) != slot.builtScale) {
    rebuild(object);
    return;
  }
  // Either the collider is disabled or it is a body's shape, which syncBodies() and the simulation
  // place.
  if (slot.own == nullptr) return;
  // For a root object the local placement is the world placement, which spares working it out
  // through parents.
  const Vec3 position = root ? transform.localPosition() : transform.position();
  const Quat rotation = root ? transform.localRotation() : transform.rotation();
  if (position == place.position && rotation == place.rotation) return;
  if (rotation != place.rotation) {
    placeCollider(index, position, rotation);
    return;
  }
  place.position = position;
  broadphase_->moveBox(place.box, toBullet(position + place.boxLow), toBullet(position + place.boxHigh));
}

// A plane that stands still costs only the comparison. An attached plane has its Bullet object
// from buildPlane() on, so it is used here without a test.
void PhysicsWorld::syncPlanes() {
  for (GroundPlane* plane : planes_) {
    const Transform& transform = plane->transform();
    Vec3 position = transform.position();
    Quat rotation = transform.rotation();
    if (position == plane->syncedPosition_ && rotation == plane->syncedRotation_) continue;
    plane->syncedPosition_ = position;
    plane->syncedRotation_ = rotation;
    plane->btObject_->setWorldTransform(placement(position, rotation, Vec3(0.0f)));
    bullet_->updateSingleAabb(plane->btObject_.get());
  }
}

// Carries over what the game did to the bodies since the last step: first rebuilds, then moves,
// then velocities, then forces. Each change also wakes the body, because Bullet does not move a
// sleeping one.
void PhysicsWorld::syncBodies() {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody& body = *bodies_[i];
    if (body.changed_) rebuild(body.gameObject());
    // Kinematic bodies have no Bullet body; their colliders are placed by syncColliders().
    if (!body.bullet_) continue;
    btRigidBody& bullet = *body.bullet_;
    const Transform& transform = body.transform();
    Vec3 position = transform.position();
    Quat rotation = transform.rotation();
    // writeBack() stored the placement it left in the transform, so any difference now means that
    // the game moved the object. That is a teleport and not motion.
    if (position != body.writtenPosition_ || rotation != body.writtenRotation_) {
      body.writtenPosition_ = position;
      body.writtenRotation_ = rotation;
      bullet.setCenterOfMassTransform(placement(position, rotation, body.shapeOffset_));
      bullet.activate(true);
      bullet_->updateSingleAabb(&bullet);
      body.teleported_ = true;
    }
    if (body.velocitySet_) {
      bullet.setLinearVelocity(toBullet(body.velocity_));
      bullet.activate(true);
      body.velocitySet_ = false;
    }
    if (body.angularVelocitySet_) {
      bullet.setAngularVelocity(toBullet(body.angularVelocity_));
      bullet.activate(true);
      body.angularVelocitySet_ = false;
    }
    if (body.pendingForce_ != Vec3(0.0f)) {
      // A force is used up by one step: when several steps run in a frame, only the first gets
      // what was gathered before it.
      bullet.applyCentralForce(toBullet(body.pendingForce_));
      bullet.activate(true);
      body.pendingForce_ = Vec3(0.0f);
    }
    if (body.pendingTorque_ != Vec3(0.0f)) {
      bullet.applyTorque(toBullet(body.pendingTorque_));
      bullet.activate(true);
      body.pendingTorque_ = Vec3(0.0f);
    }
    // Taken before the simulation runs, so it is the start of this step's path. A body just
    // teleported or rebuilt is left out, or it would report everything between its old and new
    // places.
    if (!body.teleported_ && body.shape_ != nullptr) sweepStarts_.push_back({&body, bullet.getWorldTransform()});
    body.teleported_ = false;
  }
}

// Copies the simulated placement and velocities into the component and its transform, the reverse
// of syncBodies().
void PhysicsWorld::writeBack() {
  for (RigidBody* body : bodies_) {
    if (!body->bullet_) continue;
    btRigidBody& bullet = *body->bullet_;
    btVector3 spin = bullet.getAngularVelocity();
    // A negative limit counts as 0. With a limit of 7, a spin of 14 is scaled by one half and
    // keeps its axis. The scaling runs only when the spin is above the limit, so its length is not
    // zero in the division.
    const btScalar limit = std::max(body->maxAngularVelocity_, 0.0f);
    if (spin.length2() > limit * limit) {
      spin *= limit / spin.length();
      bullet.setAngularVelocity(spin);
    }
    body->velocity_ = fromBullet(bullet.getLinearVelocity());
    body->angularVelocity_ = fromBullet(spin);
    const btTransform& placed = bullet.getWorldTransform();
    Quat rotation = fromBullet(placed.getRotation());
    Transform& transform = body->transform();
    // Undoes placement(): Bullet knows the centre of the shape, so the rotated offset is taken off
    // again to get the object's position.
    transform.setPosition(fromBullet(placed.getOrigin()) - rotation * body->shapeOffset_);
    transform.setRotation(rotation);
    // Read back: the transform may round what it was given, and the next step must not take that for a move.
    body->writtenPosition_ = transform.position();
    body->writtenRotation_ = transform.rotation();
  }
}

// ---- contacts ---------------------------------------------------------------------------------------------

void PhysicsWorld::sweep(std::vector<Contact>& found) {
  // Finds triggers that a fast body passed on its way, which a test at the end position alone
  // would miss. The body's shape is cast from its start to its end, against other objects where
  // they stand now.
  std::vector<btBroadphaseProxy*> candidates;
  for (const SweepStart& start : sweepStarts_) {
    RigidBody& body = *start.body;
    if (!body.bullet_ || body.shape_ == nullptr) continue;
    btRigidBody& bullet = *body.bullet_;
    const btTransform& to = bullet.getWorldTransform();
    const btCollisionShape& shape = *bullet.getCollisionShape();
    // At 30 units a second and a step of 0.02 s a sphere moves 0.6; with a radius of 0.1 it is
    // swept, with a radius of 1 it is not.
    if ((to.getOrigin() - start.from.getOrigin()).length() <= thickness(shape)) continue;
    btVector3 min, max, endMin, endMax;
    shape.getAabb(start.from, min, max);
    shape.getAabb(to, endMin, endMax);
    // Joining the boxes at both ends gives one box around the straight path between them.
    min.setMin(endMin);
    max.setMax(endMax);
    candidates.clear();
    CollectProxies collect(candidates);
    // The broadphase visits only layers that this one touches, so the matrix holds for swept pairs
    // as well.
    broadphase_->aabbTest(min, max, collect, static_cast<std::uint32_t>(mask(slotOf(*body.shape_).builtLayer)));
    Collider& self = *body.shape_;
    for (btBroadphaseProxy* proxy : candidates) {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      auto* otherCollider = static_cast<Collider*>(other->getUserPointer());
      // Leaves out the body itself and objects without a collider, such as planes.
      if (other == &bullet || otherCollider == nullptr) continue;
      // Two solid objects are left to the solver; only pairs with a trigger are reported.
      if (bullet.hasContactResponse() && other->hasContactResponse()) continue;
      // The other object may be in no pair, in which case its Bullet transform could still be an
      // old one.
      flush(proxy);
      AnyHit hit;
      // The cast to a convex shape holds because makeShape() makes only spheres, capsules and
      // boxes.
      btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(&shape), start.from, to, other,
                                          other->getCollisionShape(), other->getWorldTransform(), hit, 0);
      if (hit.hit) {
        found.push_back({pairKey(self.id_, otherCollider->id_), self.id_ < otherCollider->id_ ? &self : otherCollider,
                         self.id_ < otherCollider->id_ ? otherCollider : &self});
      }
    }
  }
}

// Turns the manifolds of the last pass into a sorted list of touching trigger pairs, compares it
// with the list of the step before, adds swept pairs and delivers those that are new. A pair that
// goes on touching is reported once; after it has parted it can be reported again.
void PhysicsWorld::collectContacts() {
  current_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    if (a->hasContactResponse() && b->hasContactResponse()) continue;
    auto* first = static_cast<Collider*>(a->getUserPointer());
    auto* second = static_cast<Collider*>(b->getUserPointer());
    if (first == nullptr || second == nullptr) continue;
    bool intersecting = false;
    for (int p = 0; p < manifold->getNumContacts() && !intersecting; ++p) {
      // Bullet also keeps points for shapes that are merely close, with a distance above zero.
      // Only real overlap counts, so shapes that just meet at distance 0 do not.
      intersecting = manifold->getContactPoint(p).getDistance() < 0;
    }
    if (!intersecting) continue;
    // The lower id comes first, matching the halves of the key that deliver() checks.
    if (second->id_ < first->id_) std::swap(first, second);
    current_.push_back({pairKey(first->id_, second->id_), first, second});
  }
  auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
  // The sorted order serves both the removal of duplicates and the merge below.
  std::sort(current_.begin(), current_.end(), byKey);
  current_.erase(
      std::unique(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
      current_.end());

  // Both lists are sorted, so one walk finds the new pairs: with 3 and 5 touching before and 3, 4
  // and 5 now, only 4 enters.
  entering_.clear();
  std::size_t before = 0;
  for (const Contact& contact : current_) {
    while (before < touching_.size() && touching_[before] < contact.key) ++before;
    if (before == touching_.size() || touching_[before] != contact.key) entering_.push_back(contact);
  }
  if (!sweepStarts_.empty()) {
    std::vector<Contact> swept;
    sweep(swept);
    for (const Contact& contact : swept) {
      // Swept pairs are touched on the way and need not overlap now; they are not remembered as overlapping.
      auto isKey = [&](const Contact& c) { return c.key == contact.key; };
      if (std::binary_search(touching_.begin(), touching_.end(), contact.key)) continue;
      if (std::any_of(current_.begin(), current_.end(), isKey) ||
          std::any_of(entering_.begin(), entering_.end(), isKey)) {
        continue;
      }
      entering_.push_back(contact);
    }
    // Sorted again, so handlers are called in order of collider ids, whether a pair was found by
    // overlap or by sweep.
    std::sort(entering_.begin(), entering_.end(), byKey);
  }
  // Replaced before any handler runs, and already sorted for the next step's merge and search.
  touching_.clear();
  for (const Contact& contact : current_) touching_.push_back(contact.key);

  // Delivery comes last, when this step's lists are finished, because handlers may change the
  // game's objects.
  for (const Contact& contact : entering_) deliver(contact);
}

// An earlier handler in the same step may have detached or disabled either collider, so both are
// checked again. The id is compared as well as the world, because a collider that left and
// rejoined has a new one.
void PhysicsWorld::deliver(const Contact& contact) {
  auto present = [this](const Collider* collider, std::uint32_t id) {
    return collider->world_ == this && collider->id_ == id && collider->inWorld();
  };
  const auto firstId = static_cast<std::uint32_t>(contact.key >> 32);
  const auto secondId = static_cast<std::uint32_t>(contact.key);
  if (!present(contact.first, firstId) || !present(contact.second, secondId)) return;
  auto tell = [](GameObject& object, Collider& other) {
    // By index: a handler may add components to its own object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
      // Tested for each component, since the handler before may have switched the object off.
      if (!object.activeInHierarchy()) return;
      Component& component = *object.components()[i];
      if (!component.type().behaviour || !component.enabled) continue;
      auto& behaviour = static_cast<Behaviour&>(component);
      // Starting a behaviour runs its own code, which may disable it or its object; that is why
      // both are tested again afterwards.
      object.registry().ensureStarted(behaviour);
      if (!object.activeInHierarchy() || !behaviour.enabled) return;
      behaviour.onTriggerEnter(other);
    }
  };
  // Both sides are told, each receiving the other's collider; the one with the lower id hears
  // first.
  tell(contact.first->gameObject(), *contact.second);
  tell(contact.second->gameObject(), *contact.first);
}

}  // namespace platform
