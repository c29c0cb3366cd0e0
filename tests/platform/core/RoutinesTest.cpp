/*
 * Checks how coroutine routines start, wait, nest, end with their owner and fail. A Runner
 * component supplies the routines and notes the frame of their steps, and the tests compare those
 * notes after running a number of frames. The frames here advance time by 0.25 s: the frame index
 * is -1 before the first one, and frame 0 is at 0.25 s. A routine runs its first step inside
 * startRoutine(), and later steps run as frames pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"
#include "platform/core/TypeInfo.hpp"
#include "support/CoreFrame.hpp"
#include "support/Recorder.hpp"

namespace {

using platform::GameObject;
using platform::Routine;
using testsupport::CoreFrame;
using Lines = std::vector<std::string>;

// Sets a flag when it is destroyed: held as a routine's local, it shows the routine's frame went.
class Sentinel {
 public:
  explicit Sentinel(bool& destroyed) : destroyed_(&destroyed) {}
  // A copy would set the flag when it died, while the routine's own frame still existed.
  Sentinel(const Sentinel&) = delete;
  Sentinel& operator=(const Sentinel&) = delete;
  ~Sentinel() { *destroyed_ = true; }

 private:
  // Points at the test's flag, which has to outlive the routine holding this object.
  bool* destroyed_;
};

// Routines that write "<step>@<frame>" into `notes`, so a test sees in which frame each step ran.
class Runner final : public platform::Behaviour {
 public:
  // The table is built once, on first use. Poke is listed although it returns no Routine, so the
  // test of starting by name can show that it is refused.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Runner>("Runner")
                                               .message("Blink", &Runner::Blink)
                                               .message("Charge", &Runner::Charge)
                                               .message("Poke", &Runner::Poke);
    return info;
  }

  // Set by a test after runnerOn() returns and run from start() in frame 0, which lets a routine
  // begin inside a frame rather than before the first one.
  std::function<void(Runner&)> onStart;
  Lines notes;

  void start() override {
    if (onStart) onStart(*this);
  }
  void note(const std::string& step) { notes.push_back(step + "@" + std::to_string(clock().frame())); }

  Routine Sleep(double seconds) {
    note("sleep");
    co_await platform::wait(seconds);
    note("woke");
  }
  Routine Instant() {
    note("instant");
    co_return;
  }
  // The child is created before this routine but runs nothing until it is awaited, which is why
  // "outer" is noted ahead of the child's first step.
  Routine Outer(Routine child) {
    note("outer");
    co_await std::move(child);
    note("outer done");
  }
  Routine Blink() {
    note("blink");
    co_await platform::wait(0);
    note("blinked");
  }
  Routine Charge(float power) {
    note("charge " + platform::toText(power));
    co_await platform::wait(0);
  }
  void Poke() { note("poke"); }
  // The references are kept in the routine's frame across the wait, so the flags must stay alive
  // until the routine ends.
  Routine Guarded(bool& destroyed, bool& resumed) {
    Sentinel guard(destroyed);
    co_await platform::wait(1.0);
    resumed = true;
  }
  Routine GuardedOuter(bool& destroyed, bool& innerDestroyed, bool& resumed) {
    Sentinel guard(destroyed);
    co_await Guarded(innerDestroyed, resumed);
    resumed = true;
  }
  // With zero seconds the throw comes in the first step, without any suspension. The body is still
  // a coroutine because it contains a co_await, so the exception goes to the routine machinery
  // rather than straight out of the call.
  Routine Fuse(double seconds) {
    note("lit");
    if (seconds > 0) co_await platform::wait(seconds);
    throw std::runtime_error("fuse blew");
  }
};

// Waking does not yet call start(), so the caller still has time to set onStart before the first
// frame.
Runner& runnerOn(CoreFrame& core, const std::string& name) {
  GameObject& object = core.registry().createObject(name);
  Runner& runner = object.addComponent<Runner>();
  core.registry().wake(object);
  return runner;
}

TEST(Routines, WaitResumesInTheFirstFrameThatReachesItsTime) {
  struct Case {
    double seconds;
    int frame;  // index of the frame that resumes it; the wait begins in frame 0, at 0.25 s
  };
  // Frame n is at 0.25 * (n + 1) s. A wait of 0.3 s from 0.25 s is due at 0.55 s, which frame 1
  // (0.5 s) misses and frame 2 (0.75 s) reaches. Zero and negative waits still give up the current
  // frame and end in the next.
  const Case cases[] = {{1.0, 4}, {1.5, 6}, {0.25, 1}, {0.3, 2}, {0.0, 1}, {-1.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("wait " + std::to_string(c.seconds));
    CoreFrame core;
    Runner& runner = runnerOn(core, "runner");
    runner.onStart = [&c](Runner& self) { self.startRoutine(self.Sleep(c.seconds)); };
    core.frames(10);
    EXPECT_EQ(runner.notes, (Lines{"sleep@0", "woke@" + std::to_string(c.frame)}));
    EXPECT_EQ(core.registry().routines().activeCount(), 0u);
  }
}

TEST(Routines, FirstStepRunsBeforeStartRoutineReturns) {
  CoreFrame core;
  Runner& runner = runnerOn(core, "runner");
  runner.startRoutine(runner.Sleep(1.0));
  // No frame has begun yet, hence the index -1.
  EXPECT_EQ(runner.notes, Lines{"sleep@-1"});
  EXPECT_EQ(core.registry().routines().activeCount(), 1u);
}

TEST(Routines, AtTimeScaleZeroOnlyZeroWaitsEnd) {
  CoreFrame core;
  core.registry().clock().setTimeScale(0.0f);
  Runner& runner = runnerOn(core, "runner");
  runner.onStart = [](Runner& self) {
    self.startRoutine(self.Sleep(0.1));
    self.startRoutine(self.Blink());
  };
  core.frames(10);
  // The clock stays at 0, so the 0.1 s wait is never due, while a zero wait needs only another
  // frame.
  EXPECT_EQ(runner.notes, (Lines{"sleep@0", "blink@0", "blinked@1"}));

  // Time moves again: the paused wait ends in the next frame.
  core.registry().clock().setTimeScale(1.0f);
  core.frame();
  // Ten frames used the indices 0 to 9, so this one is 10; its 0.25 s step passes the 0.1 s due
  // time.
  EXPECT_EQ(runner.notes.back(), "woke@10");
}

TEST(Routines, AwaitingARoutineResumesWhenThatOneEnds) {
  struct Case {
    const char* name;
    // A captureless lambda converts to this pointer; it builds the child on the runner of the
    // current case, from within start().
    Routine (*child)(Runner&);
    Lines notes;
  };
  // The 0.5 s child starts at 0.25 s and is due at 0.75 s, in frame 2. The parent goes on in the
  // same frame the child ends in, and a child that never suspends costs no frame at all.
  const Case cases[] = {
      {"child waits 0.5 s", [](Runner& r) { return r.Sleep(0.5); }, {"outer@0", "sleep@0", "woke@2", "outer done@2"}},
      {"child ends in its first step", [](Runner& r) { return r.Instant(); }, {"outer@0", "instant@0", "outer done@0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame core;
    Runner& runner = runnerOn(core, "runner");
    runner.onStart = [&c](Runner& self) { self.startRoutine(self.Outer(c.child(self))); };
    core.frames(5);
    EXPECT_EQ(runner.notes, c.notes);
    EXPECT_EQ(core.registry().routines().activeCount(), 0u);
  }
}

TEST(Routines, RoutinesEndMidWaitWithTheirOwnersObject) {
  struct Case {
    const char* name;
    bool nested;
    bool stopInstead;  // stopAllRoutines() rather than destroying the object
  };
  const Case cases[] = {
      {"plain wait", false, false}, {"awaiting a child routine", true, false}, {"stopAllRoutines", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame core;
    Runner& victim = runnerOn(core, "victim");
    Runner& survivor = runnerOn(core, "survivor");
    bool destroyed = false;
    // Without nesting there is no inner routine to set this flag, so it starts out true and the
    // shared check below still holds.
    bool innerDestroyed = !c.nested;
    bool resumed = false;
    if (c.nested) {
      victim.startRoutine(victim.GuardedOuter(destroyed, innerDestroyed, resumed));
    } else {
      victim.startRoutine(victim.Guarded(destroyed, resumed));
    }
    survivor.startRoutine(survivor.Sleep(1.0));
    // One frame brings the clock to 0.25 s, leaving the 1 s waits pending.
    core.frame();

    if (c.stopInstead) {
      // Stopping destroys the routine frames at once: the flags are checked with no further frame
      // in between.
      victim.stopAllRoutines();
    } else {
      core.registry().destroy(victim.gameObject());
      EXPECT_FALSE(destroyed) << "the object and its routines exist until the end of the frame";
      core.frame();
    }
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(innerDestroyed);
    // Runs well past the 1 s due time, so a routine that was still scheduled would have set
    // `resumed`.
    core.frames(8);
    EXPECT_FALSE(resumed);
    // The survivor's wait began at time 0, before any frame, so it is due at 1.0 s, which is frame
    // 3.
    EXPECT_EQ(survivor.notes.back(), "woke@3") << "only the owner's routines end";
    EXPECT_EQ(core.registry().routines().activeCount(), 0u);
  }
}

TEST(Routines, StartRoutineByNameGoesThroughTheTypeTable) {
  CoreFrame core;
  // Lives in the outer core, so the transform used as an argument stays valid while the cases
  // build and drop their own cores.
  GameObject& target = core.registry().createObject("target");
  struct Case {
    const char* name;
    platform::MessageArg arg;
    bool started;
    Lines notes;
    const char* errorNames;  // a word the one error line names, or null for no error
  };
  // Charge takes a float and also accepts the integer 3, but not a transform. A refused start
  // returns false, runs no step and logs one error.
  const Case cases[] = {
      {"Blink", {}, true, {"blink@-1"}, nullptr},
      {"Charge", 2.5f, true, {"charge 2.5@-1"}, nullptr},
      {"Charge", 3, true, {"charge 3@-1"}, nullptr},
      {"Charge", target.transform(), false, {}, "Charge"},
      {"Missing", {}, false, {}, "Missing"},
      {"Poke", {}, false, {}, "Poke"},  // a plain method is not a routine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame frame;
    Runner& runner = runnerOn(frame, "runner");
    EXPECT_EQ(runner.startRoutine(c.name, c.arg), c.started);
    EXPECT_EQ(runner.notes, c.notes);
    if (c.errorNames == nullptr) {
      EXPECT_EQ(frame.errorCount(), 0u) << frame.errors();
    } else {
      EXPECT_EQ(frame.errorCount(), 1u) << frame.errors();
      EXPECT_TRUE(frame.capture().contains(platform::LogLevel::Error, c.errorNames)) << frame.errors();
    }
  }

  // A routine started by name is also resumed by later frames, not just run for its first step.
  CoreFrame frame;
  Runner& runner = runnerOn(frame, "runner");
  ASSERT_TRUE(runner.startRoutine("Blink"));
  frame.frame();
  EXPECT_EQ(runner.notes, (Lines{"blink@-1", "blinked@0"}));
}

TEST(Routines, FailingRoutineIsLoggedAndTheFrameLoopGoesOn) {
  struct Case {
    const char* name;
    double seconds;
  };
  for (const Case c : {Case{"throws in its first step", 0.0}, Case{"throws after a wait", 0.5}}) {
    SCOPED_TRACE(c.name);
    CoreFrame core;
    Runner& bomb = runnerOn(core, "bomb");
    // The watcher's update count shows whether the frames kept reaching other objects after the
    // failure.
    GameObject& watcher = core.registry().createObject("watcher");
    auto& recorder = watcher.addComponent<testsupport::Recorder>();
    core.registry().wake(watcher);

    // The name passed here is what the log line is later searched for, next to the object's name
    // and the exception's text. The 0.5 s case throws in frame 1, inside the four frames run
    // below.
    EXPECT_NO_THROW(bomb.startRoutine(bomb.Fuse(c.seconds), "Fuse"));
    core.frames(4);
    EXPECT_EQ(core.errorCount(), 1u) << core.errors();
    // Stops the test here if nothing was captured, since back() on an empty list is undefined.
    ASSERT_FALSE(core.capture().lines().empty());
    const std::string& line = core.capture().lines().back().text;
    EXPECT_NE(line.find("Fuse"), std::string::npos) << line;
    EXPECT_NE(line.find("bomb"), std::string::npos) << line;
    EXPECT_NE(line.find("fuse blew"), std::string::npos) << line;
    EXPECT_EQ(recorder.updates, 4);
    EXPECT_EQ(core.registry().routines().activeCount(), 0u);
  }
  // These tests have no fixture to clear the shared journal, so it is emptied here.
  testsupport::Recorder::journal().clear();
}

}  // namespace
