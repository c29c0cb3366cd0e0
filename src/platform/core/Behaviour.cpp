/*
 * Gives game scripts short calls to the engine's services. Each one starts from the behaviour's
 * own object and goes through that object's registry, so the behaviour must already be attached to
 * an object.
 */
#include "platform/core/Behaviour.hpp"

#include "platform/core/Asset.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

ObjectRegistry& Behaviour::registry() const { return gameObject().registry(); }
Log& Behaviour::log() const { return registry().log(); }
Random& Behaviour::random() const { return registry().random(); }
const Clock& Behaviour::clock() const { return registry().clock(); }

void Behaviour::startRoutine(Routine routine, std::string name) {
  registry().routines().start(std::move(routine), *this, std::move(name));
}

// The lookup uses the behaviour's run-time type, so a base-class caller reaches the derived
// class's table. An unknown name, or a method not marked as a routine, is logged and returns
// false.
bool Behaviour::startRoutine(std::string_view name, MessageArg arg) {
  const MessageInfo* method = type().message(name);
  if (method == nullptr || !method->routine) {
    log().error("StartCoroutine: " + type().name + " has no routine " + std::string(name) + " (object \"" +
                gameObject().name() + "\")");
    return false;
  }
  std::string problem;
  // Only a bad argument counts as failure here; `problem` then supplies the reason for the log.
  if (method->invoke(*this, arg, problem) == Dispatch::BadArgument) {
    log().error("StartCoroutine " + std::string(name) + ": " + problem);
    return false;
  }
  return true;
}

// Cancels by owner, so routines of other behaviours on the same object keep running.
void Behaviour::stopAllRoutines() { registry().routines().cancelOwnedBy(*this); }

GameObject* Behaviour::findWithTag(std::string_view tag) const { return registry().findWithTag(tag); }

// The reference must be set, since its root is dereferenced without a check; test it as a bool
// first if the field may be empty.
GameObject& Behaviour::instantiate(const TemplateRef& source) { return registry().instantiate(*source.root); }
GameObject& Behaviour::instantiate(const GameObject& source) { return registry().instantiate(source); }

GameObject& Behaviour::instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation) {
  return registry().instantiate(*source.root, position, rotation);
}

GameObject& Behaviour::instantiate(const GameObject& source, const Vec3& position, const Quat& rotation) {
  return registry().instantiate(source, position, rotation);
}

void Behaviour::destroy(GameObject& object, double seconds) { registry().destroy(object, seconds); }

}  // namespace platform
