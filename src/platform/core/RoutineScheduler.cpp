/*
 * Steps behaviours' coroutines through their waits on the game clock. start() takes a frame into
 * routines_ through adopt() and runs its first step; the awaiters here record in the promise what
 * the routine waits for, and resumeDue() checks that through due(). A routine that ends hands
 * control straight to the one awaiting it. resuming_ counts the nested steps in progress, and
 * compact() frees finished frames only while it is zero.
 */
#include "platform/core/RoutineScheduler.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& state = parent.promise();
  Handle handle = child.release();
  // The child belongs to the same behaviour, so it ends with the parent's owner.
  state.scheduler->adopt(handle, *state.owner, {});
  state.scheduler->resume(handle);
  if (handle.done() || handle.promise().cancelled) return false;  // ended within its first step
  // Linked only after the first step: set earlier, a child ending in that step would resume the
  // parent from inside the parent's own await_suspend().
  handle.promise().continuation = parent;
  state.wait = Routine::promise_type::Wait::Child;
  return true;
}

void WaitSeconds::await_suspend(Routine::Handle routine) const {
  auto& state = routine.promise();
  const Clock& clock = state.scheduler->clock();
  state.waitFrame = clock.frame();
  if (seconds <= 0.0) {
    state.wait = Routine::promise_type::Wait::NextFrame;
  } else {
    state.wait = Routine::promise_type::Wait::Time;
    state.wakeAtNanos = clock.nowNanos() + Clock::toNanos(seconds);
  }
}

RoutineScheduler::~RoutineScheduler() { cancelAll(); }

// From here on the scheduler frees the frame. The owner is kept as a bare pointer, so its routines
// must be cancelled before it goes away.
void RoutineScheduler::adopt(Routine::Handle handle, Behaviour& owner, std::string name) {
  auto& state = handle.promise();
  state.scheduler = this;
  state.owner = &owner;
  state.name = std::move(name);
  routines_.push_back(handle);
}

bool RoutineScheduler::start(Routine routine, Behaviour& owner, std::string name) {
  if (!routine.valid()) return false;
  Routine::Handle handle = routine.release();
  adopt(handle, owner, std::move(name));
  resume(handle);
  return !handle.done();
}

void RoutineScheduler::resume(Routine::Handle handle) {
  auto& state = handle.promise();
  if (state.cancelled || handle.done()) return;
  state.wait = Routine::promise_type::Wait::None;
  // A count rather than a flag, because a step can start or await another routine and so nest
  // resume() calls.
  ++resuming_;
  handle.resume();
  --resuming_;
  if (state.error) {
    // A failing routine ends; the frame loop goes on.
    std::string what = "unknown error";
    try {
      std::rethrow_exception(state.error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    state.error = nullptr;
    const std::string& routineName = state.name.empty() ? std::string("routine") : state.name;
    log_->error("Routine " + routineName + " of " + state.owner->type().name + " on \"" +
                state.owner->gameObject().name() + "\" failed: " + what);
  }
  if (handle.done()) {
    // A child that failed also counts as ended, so its parent goes on in this same call.
    Routine::Handle parent = std::exchange(state.continuation, {});
    if (parent && !parent.promise().cancelled) resume(parent);
  }
}

bool RoutineScheduler::due(const Routine::promise_type& routine) const {
  switch (routine.wait) {
    case Routine::promise_type::Wait::Time:
      // With wakeAtNanos 3500 and waitFrame 120, a clock at 3500 is due in frame 121 but not in
      // frame 120, so even a tiny wait lasts into a later frame.
      return clock_->nowNanos() >= routine.wakeAtNanos && clock_->frame() > routine.waitFrame;
    case Routine::promise_type::Wait::NextFrame:
      return clock_->frame() > routine.waitFrame;
    case Routine::promise_type::Wait::None:
    case Routine::promise_type::Wait::Child:
      return false;
  }
  return false;
}

void RoutineScheduler::resumeDue() {
  // Index loop over the count at the start: routines started during the phase are appended and wait for
  // a later frame, and the vector may grow under us.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copied, not referenced, since a push_back during the step may move the vector's storage.
    Routine::Handle handle = routines_[i];
    if (!handle || handle.done()) continue;
    if (due(handle.promise())) resume(handle);
  }
  compact();
}

void RoutineScheduler::cancelOwnedBy(const Behaviour& owner) {
  for (Routine::Handle& handle : routines_) {
    if (handle && handle.promise().owner == &owner) {
      handle.promise().cancelled = true;
      // A step in progress may lead here, and a running frame must not be destroyed; the flag then
      // stops further resumes until compact() frees it.
      if (resuming_ == 0) {
        handle.destroy();
        handle = {};
      }
    }
  }
  if (resuming_ == 0) compact();
}

// Frees frames whatever resuming_ is, so call it between steps, while the owners it reads through
// still exist.
void RoutineScheduler::cancelOwnedByDestroyed() {
  for (Routine::Handle& handle : routines_) {
    if (handle && handle.promise().owner->gameObject().isDestroyed()) {
      handle.promise().cancelled = true;
      handle.destroy();
      handle = {};
    }
  }
  compact();
}

void RoutineScheduler::cancelAll() {
  for (Routine::Handle& handle : routines_) {
    if (handle) handle.destroy();
  }
  routines_.clear();
}

// Keeps the order of the rest: finished A, waiting B, cancelled C becomes null, B, null, then just
// B.
void RoutineScheduler::compact() {
  if (resuming_ != 0) return;
  for (Routine::Handle& handle : routines_) {
    if (handle && (handle.done() || handle.promise().cancelled)) {
      handle.destroy();
      handle = {};
    }
  }
  routines_.erase(std::remove(routines_.begin(), routines_.end(), Routine::Handle{}), routines_.end());
}

// Leaves out finished and cancelled frames that still await compact().
std::size_t RoutineScheduler::activeCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](Routine::Handle handle) {
    return handle && !handle.done() && !handle.promise().cancelled;
  }));
}

}  // namespace platform
