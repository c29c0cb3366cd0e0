#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Routine.hpp"

namespace platform {

class Clock;
class Log;

// Runs the timed routines of one registry. Routines resume in the order they started, in the frame's
// routine phase; a routine's owner being destroyed cancels it (its frame is destroyed at once, which is
// safe because removal happens at the end of the frame, never inside a routine step).
class RoutineScheduler {
 public:
  RoutineScheduler(Clock& clock, Log& log) : clock_(&clock), log_(&log) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes the routine over for `owner` and runs its first step now. Returns false when it already ended
  // within that step.
  bool start(Routine routine, Behaviour& owner, std::string name = {});
  // The routine phase of a frame: resumes every routine whose wait is over, in start order. Routines
  // started during the phase wait for a later frame.
  void resumeDue();
  // Ends every routine owned by `owner`.
  void cancelOwnedBy(const Behaviour& owner);
  // Ends every routine whose owner's object is marked destroyed, in one pass (the end-of-frame removal).
  void cancelOwnedByDestroyed();
  void cancelAll();

  std::size_t activeCount() const;
  bool empty() const { return routines_.empty(); }
  const Clock& clock() const { return *clock_; }

 private:
  friend struct WaitSeconds;
  friend struct Routine::ChildAwaiter;
  void adopt(Routine::Handle handle, Behaviour& owner, std::string name);
  // Resumes a routine and, when it ends, the routine that awaited it.
  void resume(Routine::Handle handle);
  bool due(const Routine::promise_type& routine) const;
  void compact();

  Clock* clock_;
  Log* log_;
  // Start order. A finished or cancelled routine's slot is cleared and compacted after the phase.
  std::vector<Routine::Handle> routines_;
  int resuming_ = 0;
};

}  // namespace platform
