#include "session/StopSignals.hpp"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void onStopSignal(int number) { stopSignal = number; }

}  // namespace

StopSignals::StopSignals() {
  stopSignal = 0;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in the middle of a frame returns early, so the loop sees the request at once.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, &previousInterrupt);
  sigaction(SIGTERM, &action, &previousTerminate);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool StopSignals::requested() const { return stopSignal != 0; }

int StopSignals::signal() const { return stopSignal; }

}  // namespace platform
