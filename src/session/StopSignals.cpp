/*
 * Records SIGINT or SIGTERM in a file-level flag that requested() and signal() read. The state
 * sits outside the class because a signal handler receives no object pointer.
 */
#include "session/StopSignals.hpp"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void (*stopHook)() = nullptr;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void onStopSignal(int number) {
  stopSignal = number;
  if (stopHook != nullptr) stopHook();
}

}  // namespace

StopSignals::StopSignals(void (*onStop)(), Calls calls) {
  // The flag is cleared and the hook stored before the handlers go in, so a signal arriving
  // straight after sigaction finds both ready and is not wiped.
  stopSignal = 0;
  stopHook = onStop;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = calls == Calls::Restarted ? SA_RESTART : 0;
  sigaction(SIGINT, &action, &previousInterrupt);
  sigaction(SIGTERM, &action, &previousTerminate);
}

StopSignals::~StopSignals() {
  // The earlier handlers return before the hook is cleared, so later signals no longer reach
  // onStopSignal.
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGTERM, &previousTerminate, nullptr);
  stopHook = nullptr;
}

bool StopSignals::requested() const { return stopSignal != 0; }

int StopSignals::signal() const { return stopSignal; }

}  // namespace platform
