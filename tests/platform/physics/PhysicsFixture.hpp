/*
 * Builds small physics worlds in code and records their trigger contacts as lines of text. A test
 * creates objects with collider, body or ground, runs frames, and compares what take returns with
 * the lines it expects. Those lines come from Touches, whose journal is one list shared by all its
 * instances. The fixture therefore empties it at the start, and each take empties it again, so a
 * test sees only what happened since its last look.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/GroundPlane.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/World.hpp"
#include "support/LogFixture.hpp"

namespace physicstest {

// Writes "<own object>:<other object>" for every trigger contact into a shared journal, and checks that the
// collider it is handed belongs to the other object. Optional reactions show what handlers may do.
class Touches final : public platform::Behaviour {
 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
  }
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Touches>("Touches")
                                               .field("destroySelf", &Touches::destroySelf)
                                               .field("deactivateOther", &Touches::deactivateOther)
                                               .field("logUpdates", &Touches::logUpdates);
    return info;
  }

  bool destroySelf = false;
  bool deactivateOther = false;
  bool logUpdates = false;
  // Null until the first contact, then the latest one. It is not owned and not reset here, so read
  // it only while the other object exists.
  platform::Collider* lastOther = nullptr;

  void update() override {
    if (logUpdates) journal().push_back(gameObject().name() + ".update");
  }
  void onTriggerEnter(platform::Collider& other) override {
    lastOther = &other;
    // Written before the reactions, so the contact is on record even if this object destroys
    // itself or switches the other one off.
    journal().push_back(gameObject().name() + ":" + other.gameObject().name());
    if (destroySelf) destroy(gameObject());
    if (deactivateOther) other.gameObject().setActive(false);
  }
};

// Moves its object by `velocity` x frame time in every update, as game behaviours move actors.
class Mover final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Mover>("Mover").field("velocity", &Mover::velocity);
    return info;
  }
  platform::Vec3 velocity{0.0f};
  // Velocity is in units per second: 5 along x at 1/50 s a frame moves the object 0.1 units each
  // update.
  void update() override { transform().translate(velocity * deltaTime()); }
};

struct Shape {
  platform::ColliderShape kind = platform::ColliderShape::Box;
  // Its meaning depends on the kind. A sphere has its radius in all three components; a capsule
  // has radius, height, radius, so capsule(0.5, 2) gives (0.5, 2, 0.5).
  platform::Vec3 size{1.0f};
  bool trigger = false;
};

inline Shape box(platform::Vec3 size, bool trigger = false) { return {platform::ColliderShape::Box, size, trigger}; }
inline Shape sphere(float radius, bool trigger = false) {
  return {platform::ColliderShape::Sphere, platform::Vec3(radius), trigger};
}
inline Shape capsule(float radius, float height, bool trigger = false) {
  return {platform::ColliderShape::Capsule, platform::Vec3(radius, height, radius), trigger};
}

// A world with physics and nothing else, its log captured, run at a fixed frame time (one physics step of
// 1/50 s per frame unless a test says otherwise). Objects are built in code.
class PhysicsFixture : public testsupport::LogFixture {
 public:
  explicit PhysicsFixture(double fixedStep = 1.0 / 50.0) {
    // The types are registered before the world is created with the registry.
    platform::registerPhysicsTypes(types_);
    types_.add<Touches>();
    types_.add<Mover>();
    world_ = std::make_unique<platform::World>(log_, types_, ::testing::TempDir(), 3);
    platform::PhysicsSettings settings = platform::PhysicsSettings::defaults();
    settings.fixedStep = fixedStep;
    // The world's layer names come from the same settings that layer() searches, so a name and its
    // number agree in both.
    world_->setLayerNames(settings.layers);
    physics_ = std::make_unique<platform::PhysicsWorld>(world_->objects(), settings);
    world_->addSystem(*physics_);
    // The journal is static and outlives each fixture, so lines left by an earlier test have to
    // go.
    Touches::journal().clear();
  }
  ~PhysicsFixture() override {
    // Physics goes first because it was built over the world's objects.
    physics_.reset();
    world_.reset();
  }

  platform::ObjectRegistry& objects() { return world_->objects(); }
  platform::PhysicsWorld& physics() { return *physics_; }
  int layer(const std::string& name) const { return physics_->settings().layerIndex(name); }

  // An object with one collider (and a Touches behaviour), woken at once.
  platform::GameObject& collider(const std::string& name, const Shape& shape, platform::Vec3 position,
                                 const std::string& layerName = "Default", bool touches = true) {
    platform::GameObject& object = objects().createObject(name);
    object.setLayer(layer(layerName));
    object.transform().setPosition(position);
    auto& collider = object.addComponent<platform::Collider>();
    collider.setShape(shape.kind);
    collider.setSize(shape.size);
    collider.setTrigger(shape.trigger);
    if (touches) object.addComponent<Touches>();
    // Waking comes last, once layer, position and shape are set and Touches is in place.
    objects().wake(object);
    return object;
  }
  // Unlike collider and ground, this wakes nothing; it adds to an object the caller already has.
  platform::RigidBody& body(platform::GameObject& object, float mass = 1.0f, bool gravity = true) {
    auto& body = object.addComponent<platform::RigidBody>();
    body.setMass(mass);
    body.setUseGravity(gravity);
    return body;
  }
  platform::GameObject& ground(float height = 0.0f) {
    // Has no Touches, so no line begins with "Ground:".
    platform::GameObject& object = objects().createObject("Ground");
    object.transform().setPosition({0.0f, height, 0.0f});
    object.addComponent<platform::GroundPlane>();
    objects().wake(object);
    return object;
  }

  // The frame time is separate from the fixed step: with a fixedStep of 1/100, one default frame
  // covers the time of two steps.
  void frames(int count, double seconds = 1.0 / 50.0) {
    for (int i = 0; i < count; ++i) world_->frame(seconds);
  }
  std::vector<std::string> take() {
    std::vector<std::string> lines;
    // Swapping with an empty list hands over the lines and clears the journal at once, so a second
    // call straight after returns nothing.
    lines.swap(Touches::journal());
    return lines;
  }

  // Declared before the world, so it is destroyed after it: members go in reverse order, and the
  // world was created with this registry.
  platform::TypeRegistry types_;
  std::unique_ptr<platform::World> world_;
  std::unique_ptr<platform::PhysicsWorld> physics_;
};

}  // namespace physicstest
