#pragma once

namespace platform {

// Turns SIGINT and SIGTERM into a request to stop, which the desktop loop reads once per frame: a
// terminal's Ctrl+C or a test's timeout then ends the game the way a quit does (settings saved and closed,
// exit status 0) instead of killing it mid-write. SDL's own handlers are disabled (SDL_HINT_NO_SIGNAL_HANDLERS)
// so that these are the ones in force. One instance at a time; the previous handlers come back when it goes.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool requested() const;
  // The signal that asked to stop, 0 for none.
  int signal() const;
};

}  // namespace platform
