#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/WorldSystem.hpp"
#include "platform/physics/BlockPool.hpp"
#include "platform/physics/PhysicsSettings.hpp"

class btBroadphaseProxy;
struct btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btEmptyShape;
class btSequentialImpulseConstraintSolver;

namespace platform {

class Collider;
class DynamicsWorld;
class GameObject;
class GroundPlane;
class LayerSweepBroadphase;
class ObjectRegistry;
class RigidBody;

// The physics of a world, over Bullet: colliders, rigid bodies, ground planes, object layers and trigger
// contacts. It takes part in the frame at step 4, running fixed steps of scaled game time.
//
// Wiring: construct it on the world's registry, then world.addSystem(physics); the world's owner gives the
// world the settings' layer names (World::setLayerNames) before scene and template files load. Destroy it
// before its registry. Components find it through
// `registry().service<PhysicsWorld>()`; colliders, bodies and planes join it when their object becomes
// active and leave when it stops being active or is destroyed.
//
// Each frame, as many steps of `settings().fixedStep` run as fit into the scaled time since the last step,
// none while the time scale is 0 (at most kMaxStepsPerFrame; time beyond that is dropped). One step:
//   1. Colliders whose object moved (position, rotation) are placed where their object now is; changed
//      colliders and bodies are rebuilt; velocities, forces and torques given since the last step go in.
//   2. If there are dynamic rigid bodies, Bullet simulates the step, and each body's placement and
//      velocity are written back to its object and component.
//   3. A collision pass on the positions after the step. A trigger pair overlaps when its manifold holds a
//      contact point at negative distance (the shapes really intersect); a dynamic body that moved further
//      than its own thickness in the step is also swept along its path, so a fast one cannot skip a
//      trigger. Colliders moved by their transform are not swept: they jump, and are caught as long as
//      they move less per step than their own thickness plus the other collider's (a 0.2-radius shot at
//      50 units/s against a 1-unit box: 1 unit per 1/50 s step against a 1.4-unit window).
//   4. Pairs that overlap now and did not after the last step are delivered at once: to every enabled
//      behaviour of the first collider's object, then of the second's, each getting the other collider.
//      The first of a pair is the collider that joined the physics world first, and pairs go in that order
//      too, so contacts come in the same order for the same frame times. A pair whose collider left the
//      world during the delivery (its object deactivated by an earlier handler) is skipped. Objects that are
//      destroyed stay in the world until the end of the frame, as they exist until then.
//
// Cost at scale (ten thousand moving colliders): per step, the loop of step 1 reads each collider's
// object once; a collider that only moved has its broadphase box shifted, and its Bullet placement is
// written only when it is in a pair, just before the narrowphase (objects in no pair need none). So a
// Bullet query added here later (a ray test, say) must bring the placements up to date first
// (flushPairs() covers objects in pairs only). Bullet's collision objects, shapes and broadphase proxies are
// kept in pools of their own, away from the scene objects the loop walks.
class PhysicsWorld final : public WorldSystem {
 public:
  static constexpr int kMaxStepsPerFrame = 100;

  PhysicsWorld(ObjectRegistry& objects, PhysicsSettings settings);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  void fixedSteps() override;
  // One step now, whatever the clock says (tools and tests).
  void step();

  const PhysicsSettings& settings() const { return settings_; }
  // Steps run since the world was made.
  std::int64_t steps() const { return steps_; }
  // Colliders taking part in the simulation now.
  std::size_t colliderCount() const;
  // Trigger pairs overlapping after the last step.
  std::size_t overlappingPairs() const { return touching_.size(); }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class GroundPlane;

  struct Contact {
    std::uint64_t key;
    Collider* first;
    Collider* second;
  };
  // What every step reads of each collider, one cache line, in an array of its own: the loop that finds
  // the moved ones runs over every collider every step and is bound by the memory it moves, thousands of
  // colliders a step. The rest of a collider's bookkeeping (ColliderSlot, at the same index) is read only
  // in a step after something it was built from may have changed.
  static constexpr std::uint32_t kNoBox = ~std::uint32_t{0};
  struct alignas(64) ColliderPlace {
    GameObject* object;
    std::uint32_t box = kNoBox;  // its broadphase entry; kNoBox while it has no collision object of its own
    // Bullet's placement of its collision object is behind these when it only moved: it is brought up to
    // date for the colliders in pairs, just before the narrowphase, as those in no pair need none.
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The collision box relative to `position`, so that a move without a turn only shifts it.
    Vec3 boxLow{0.0f};
    Vec3 boxHigh{0.0f};
  };
  struct ColliderSlot {
    Collider* collider;
    btCollisionObject* own = nullptr;  // its own collision object; null for a body's shape or when not built
    // What the Bullet objects were built from; a difference means a rebuild at the next step.
    bool changed = false;       // a setter ran
    bool builtEnabled = false;  // `enabled` of the collider
    bool followsBody = false;   // a further collider of an object whose dynamic body moves it
    int builtLayer = 0;
    Vec3 builtScale{1.0f};
  };

  void attach(Collider& collider);
  void detach(Collider& collider);
  void attach(RigidBody& body);
  void detach(RigidBody& body);
  void attach(GroundPlane& plane);
  void detach(GroundPlane& plane);
  // Component destroyed without its hooks (a registry torn down): drops its Bullet objects only.
  void forget(Collider& collider);
  void forget(RigidBody& body);

  // Takes every Bullet object of the object's colliders and body out and builds them again from the
  // components as they are now.
  void rebuild(GameObject& object);
  void unbuild(Collider& collider);
  void unbuild(RigidBody& body);
  void buildCollider(Collider& collider);
  void buildBody(RigidBody& body, Collider* shape);
  void buildPlane(GroundPlane& plane);
  btCollisionShape* makeShape(const Collider& collider);
  void changed(const Collider& collider);
  ColliderSlot& slotOf(const Collider& collider);
  // Takes the collider at `at` out of both arrays; the last one moves into its place.
  void removeSlot(std::uint32_t at);
  int group(int layer) const;
  int mask(int layer) const;

  void syncColliders(bool followersOnly);
  void syncSlow(std::size_t index, bool flagsWritten);
  void placeCollider(std::size_t index, const Vec3& position, const Quat& rotation);
  void flush(const btBroadphaseProxy* proxy);
  void flushPairs();
  void syncBodies();
  void syncPlanes();
  void writeBack();
  void sweep(std::vector<Contact>& found);
  void collectContacts();
  void deliver(const Contact& contact);

  ObjectRegistry* objects_;
  PhysicsSettings settings_;
  std::int64_t stepNanos_;
  std::int64_t simulatedNanos_;
  std::int64_t steps_ = 0;
  bool warnedDroppedSteps_ = false;

  // Colliders' collision objects and shapes; declared before Bullet's world, so that they outlive it.
  BlockPool objectPool_;
  BlockPool shapePool_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  // The closed-form sphere/box trigger test (SphereBoxTrigger), for both orders of a pair.
  std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxSphere_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<LayerSweepBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> bullet_;
  std::unique_ptr<btEmptyShape> emptyShape_;

  std::vector<ColliderPlace> places_;
  std::vector<ColliderSlot> slots_;  // by the same index as places_
  std::vector<RigidBody*> bodies_;
  std::vector<GroundPlane*> planes_;
  std::uint32_t nextColliderId_ = 1;
  // EnabledFlag::writes() at the last pass over the colliders.
  std::uint64_t enabledWritesSeen_ = ~std::uint64_t{0};
  // ShapeWrites::count() at the last pass that compared layers and scales.
  std::uint64_t shapeWritesSeen_ = ~std::uint64_t{0};
  // A collider's setter ran since the last step.
  bool anyChanged_ = false;
  std::size_t followers_ = 0;

  // Keys (first id << 32 | second id) of the trigger pairs overlapping after the last step, sorted.
  std::vector<std::uint64_t> touching_;
  std::vector<Contact> current_;
  std::vector<Contact> entering_;
  struct SweepStart;
  std::vector<SweepStart> sweepStarts_;
};

}  // namespace platform
