#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "autopilot/AutoPilot.hpp"
#include "headless/TimelineFeed.hpp"
#include "platform/core/Log.hpp"
#include "session/CommandLine.hpp"
#include "session/LogTail.hpp"

namespace platform {
class Engine;
class TypeRegistry;
}  // namespace platform

// The headless front end (--headless): the game with no window and no sound, at a fixed frame time, driven
// by a scripted input timeline and ending in a state dump. Tests, replays and benchmarks run the game this
// way, so a run is deterministic: same data, seed and input give a byte-identical dump.
//
// run() does, in order: checks the options; builds the engine (recorded sound, addresses only recorded,
// settings in memory unless --settings names a file, so a run neither reads nor changes the player's saved
// game; seed 0 unless --seed); reads the --input timeline against the input map (with --autoplay the bot
// plays instead: AutoPilot is the input feed); loads the first scene of the scene list or --scene; runs
// frames of 1/--fps real seconds (or the timeline's recorded frame times) for --frames frames, or until the
// game quits, the quitting frame included, or until stop() (SIGINT and SIGTERM); then writes --dump-state.
// --frames counts the runner's frames, those the game stands still in behind an advertisement included.
//
// Exit status: 0 for a run that ended (frames done, quit, stopped); 2, with error() naming the option, the
// file and the JSON path or line, for bad options, a timeline that does not read, data that does not load
// or a dump that cannot be written; 1 when the game itself failed with an exception mid-frame (the dump is
// still written, to show where it stood).
class HeadlessRunner {
 public:
  // `types` must outlive the runner.
  HeadlessRunner(CommandLine commandLine, const platform::TypeRegistry& types);
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;
  ~HeadlessRunner();

  int run();

  // The run's diagnostic log: attach sinks before run() (the program attaches stderr).
  platform::Log& log() { return log_; }
  const std::string& error() const { return error_; }
  // Called after each frame with its number (tests and tools that look at the game as it runs).
  std::function<void(platform::Engine&, std::int64_t frame)> afterFrame;

  // After run(): the engine, still holding the final state (null if it could not be built), and the frames run.
  platform::Engine* engine() { return engine_.get(); }
  std::int64_t framesRun() const { return framesRun_; }
  const LogTail& logTail() const { return logTail_; }

  // Ends a run in progress after the frame it is in, like a quit. Safe to call from a signal handler.
  static void stop();

 private:
  int fail(std::string message);
  int runFrames();

  CommandLine commandLine_;
  const platform::TypeRegistry* types_;
  platform::Log log_;
  LogTail logTail_;
  // The feeds outlive the engine, whose destructor takes them out of the world. One of them is the engine's
  // input feed: the timeline, or the bot with --autoplay.
  TimelineFeed feed_;
  AutoPilot autopilot_;
  std::unique_ptr<platform::Engine> engine_;
  std::int64_t framesRun_ = 0;
  std::string error_;
};

// The program's entry for --headless: the game's types, the log on stderr (info lines with --verbose),
// SIGINT and SIGTERM as a stop. Prints the error, if any, and returns the exit status.
int runHeadless(const CommandLine& commandLine);
