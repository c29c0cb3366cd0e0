/*
 * Checks that SIGINT and SIGTERM become a request the program can query while a StopSignals object
 * lives, with an optional hook. The tests raise real signals in their own process.
 */
#include "session/StopSignals.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Of a type a signal handler may write.
volatile std::sig_atomic_t hookCalls = 0;

void countStop() { hookCalls = hookCalls + 1; }

bool restarts(int number) {
  struct sigaction current {};
  // With a null new action, sigaction only reports the current one.
  sigaction(number, nullptr, &current);
  return (current.sa_flags & SA_RESTART) != 0;
}

TEST(StopSignals, ASignalIsARequestToStopAndCallsTheHook) {
  for (int number : {SIGINT, SIGTERM}) {
    hookCalls = 0;
    platform::StopSignals signals(countStop);
    EXPECT_FALSE(signals.requested());
    std::raise(number);
    EXPECT_TRUE(signals.requested());
    EXPECT_EQ(signals.signal(), number);
    EXPECT_EQ(hookCalls, 1);
  }
}

TEST(StopSignals, KeepsOrCutsShortTheCallsItInterruptsAndGivesThePreviousHandlersBack) {
  auto previous = std::signal(SIGTERM, SIG_IGN);
  {
    platform::StopSignals signals;
    EXPECT_FALSE(restarts(SIGTERM)) << "a wait in the window's frame must end at the signal";
  }
  {
    platform::StopSignals signals(nullptr, platform::StopSignals::Calls::Restarted);
    EXPECT_TRUE(restarts(SIGINT));
    EXPECT_TRUE(restarts(SIGTERM));
  }
  // std::signal returns the handler it replaces, so this both checks that SIG_IGN came back and
  // reinstates the one found at the start.
  EXPECT_EQ(std::signal(SIGTERM, previous), SIG_IGN);
  // A new instance starts with no request, and one without a hook calls none an earlier one had.
  hookCalls = 0;
  platform::StopSignals signals;
  EXPECT_FALSE(signals.requested());
  std::raise(SIGINT);
  EXPECT_EQ(hookCalls, 0);
}

}  // namespace
