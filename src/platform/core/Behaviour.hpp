#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Routine.hpp"

namespace platform {

class Collider;
class Log;
class ObjectRegistry;
class Random;
struct TemplateRef;

// A game script attached to a scene object. Its designer fields and the methods reachable by name are
// declared in one table next to the class (see describe<T>() in TypeInfo.hpp).
//
// Life of a behaviour, in order:
//   awake()            at creation; for an object created inactive, when it is first activated
//   onEnable()         right after awake(), and whenever the object becomes active again
//   start()            once, in the start phase of the first frame in which its object is active
//                      (a behaviour created during a frame starts in the next frame's start phase)
//   update()           every frame's update phase, after start(), while its object is active
//   onTriggerEnter()   when another collider starts to overlap one of its object's colliders
//   onApplicationFocus() when the application loses or regains focus, on started behaviours of active objects
//   onDisable()        when its object stops being active
//   onDestroy()        at the end of the frame in which its object was destroyed
// A destroyed object is removed at the end of the frame; until then it still gets its calls, is found and
// receives messages. Its routines end with it.
class Behaviour : public Component {
 public:
  virtual void start() {}
  virtual void update() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  // The application window lost or regained the player's focus (desktop; phones: sent to background).
  virtual void onApplicationFocus(bool /*focused*/) {}

  bool started() const { return started_; }

  // The engine's services, as the behaviour's object sees them.
  ObjectRegistry& registry() const;
  Log& log() const;
  Random& random() const;
  const Clock& clock() const;
  float deltaTime() const { return gameObject().clock().deltaTime(); }

  // Starts a routine owned by this behaviour; its first step runs before this returns.
  void startRoutine(Routine routine, std::string name = {});
  // Starts the routine method of that name from this behaviour's table; false (and an error in the log)
  // when the class declares no such routine.
  bool startRoutine(std::string_view name, MessageArg arg = {});
  void stopAllRoutines();

  GameObject* findWithTag(std::string_view tag) const;
  // Clones a template or an object at its own placement, or at the given one.
  GameObject& instantiate(const TemplateRef& source);
  GameObject& instantiate(const GameObject& source);
  GameObject& instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation);
  GameObject& instantiate(const GameObject& source, const Vec3& position, const Quat& rotation);
  void destroy(GameObject& object, double seconds = 0.0);

 private:
  friend class ObjectRegistry;
  bool started_ = false;
};

}  // namespace platform
