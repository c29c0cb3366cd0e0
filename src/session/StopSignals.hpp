#pragma once

namespace platform {

// Turns SIGINT and SIGTERM into a request to stop, which a front end's frame loop reads once per frame: a
// terminal's Ctrl+C or a test's timeout then ends the game the way a quit does (settings saved and closed,
// the dump written, exit status 0) instead of killing it mid-write. The desktop disables SDL's own handlers
// (SDL_HINT_NO_SIGNAL_HANDLERS) so that these are the ones in force. One instance at a time; the previous
// handlers come back when it goes.
class StopSignals {
 public:
  // What becomes of a system call that a stop signal cuts into.
  enum class Calls {
    // It returns early (EINTR): a wait in the middle of a frame ends, so the loop sees the request at once.
    Interrupted,
    // It goes on as if no signal had come.
    Restarted,
  };

  // `onStop`, when given, is called from the signal handler as well, so it may only do what a handler may
  // (such as set a `volatile std::sig_atomic_t`).
  explicit StopSignals(void (*onStop)() = nullptr, Calls calls = Calls::Interrupted);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool requested() const;
  // The signal that asked to stop, 0 for none.
  int signal() const;
};

}  // namespace platform
