#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace platform {

class Behaviour;
class RoutineScheduler;

// A timed routine: a behaviour method that returns Routine and reads as straight-line code,
//
//   platform::Routine ZibPlayer::Die() {
//     ...
//     co_await platform::wait(1.5);     // seconds of scaled game time
//     co_await FadeOut();               // until that routine ends
//   }
//
// Calling the method only makes the routine; Behaviour::startRoutine (or a named message) starts it, and
// its first step runs at once, before the start returns. The routine belongs to the behaviour that starts
// it and ends with that behaviour's object, mid-wait included: its frame is destroyed, its locals clean up,
// and it is never resumed again. The handle is move-only; an unstarted Routine destroys its frame.
class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Time, NextFrame, Child };

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    std::string name;
    Wait wait = Wait::None;
    std::int64_t wakeAtNanos = 0;
    std::int64_t waitFrame = 0;
    // The routine that awaits this one, resumed as soon as this one ends.
    std::coroutine_handle<promise_type> continuation;
    bool cancelled = false;
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership of the frame (to the scheduler).
  Handle release() { return std::exchange(handle_, {}); }

  struct ChildAwaiter;
  // `co_await other` inside a routine starts `other` for the same owner and resumes when it has ended.
  ChildAwaiter operator co_await() &&;

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// `co_await wait(t)`: resumes in the first routine phase at which at least t seconds of scaled time have
// passed since the wait began; a wait of 0 or less resumes in the next frame's routine phase, whatever the
// time scale. At time scale 0 no positive wait ends.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }

}  // namespace platform
