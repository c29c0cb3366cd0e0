#include "headless/HeadlessRunner.hpp"

#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <optional>

#include "platform/core/LogSinks.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/Engine.hpp"
#include "session/EngineSetup.hpp"
#include "session/FrameStatistics.hpp"
#include "session/GameTypes.hpp"
#include "session/InputTimeline.hpp"
#include "session/StateDump.hpp"
#include "session/StopSignals.hpp"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

}  // namespace

HeadlessRunner::HeadlessRunner(CommandLine commandLine, const platform::TypeRegistry& types)
    : commandLine_(std::move(commandLine)), types_(&types), logTail_(commandLine_.logTail) {
  log_.addSink(logTail_);
}

HeadlessRunner::~HeadlessRunner() {
  // The game's last lines (objects leaving) still reach the sinks of the log, which goes after the engine.
  engine_.reset();
}

void HeadlessRunner::stop() { stopRequested = 1; }

int HeadlessRunner::fail(std::string message) {
  error_ = std::move(message);
  return 2;
}

int HeadlessRunner::run() {
  if (std::optional<std::string> refused = commandLine_.refusal(FrontEnd::Headless)) return fail(*refused);

  // A headless run is a test or a replay: unless told otherwise it keeps its settings in memory, so it does
  // not start from the player's saved game or change it, and two runs start alike.
  CommandLine setupLine = commandLine_;
  if (!setupLine.settingsPath) setupLine.settingsPath = ":memory:";
  EngineSetup setup = EngineSetup::fromCommandLine(setupLine, 0);
  if (!setup.error.empty()) return fail(setup.error);
  setup.options.audioOutput = nullptr;
  setup.options.opener = nullptr;
  setup.options.inputFeed = commandLine_.autoplay ? static_cast<platform::WorldSystem*>(&autopilot_) : &feed_;

  try {
    engine_ = std::make_unique<platform::Engine>(log_, *types_, setup.options);
    InputTimeline timeline;
    if (commandLine_.inputFile) timeline = InputTimeline::load(*commandLine_.inputFile, engine_->input().map());
    if (commandLine_.autoplay) {
      autopilot_.attach(*engine_);
    } else {
      feed_.attach(*engine_, std::move(timeline));
    }
    engine_->start(commandLine_.scene);
  } catch (const platform::LoadError& error) {
    return fail(error.what());
  } catch (const std::exception& error) {
    // Data that breaks a loader in a way it does not report itself still stops the start, with what it said.
    return fail(std::string("the game could not start: ") + error.what());
  }
  return runFrames();
}

int HeadlessRunner::runFrames() {
  const auto& frameTimes = feed_.timeline().frameTimes();
  std::size_t nextFrameTime = 0;
  double seconds = 1.0 / commandLine_.fps;
  int status = 0;
  // A stop asked for before the first frame (a signal during start-up) still ends the run, with its dump;
  // once the run is over, the next one starts afresh.
  struct StopReset {
    ~StopReset() { stopRequested = 0; }
  } reset;
  // Headless a frame takes what it takes to compute; the first, which starts the scene's behaviours, is left
  // out as in the window.
  FrameStatistics statistics;
  try {
    for (std::int64_t frame = 0; !commandLine_.frames || frame < *commandLine_.frames; ++frame) {
      if (stopRequested != 0) break;
      // Frame times belong to the game's frames, which stand still behind an advertisement while the
      // runner's go on.
      const std::int64_t gameFrame = engine_->world().clock().frame() + 1;
      for (; nextFrameTime < frameTimes.size() && frameTimes[nextFrameTime].frame <= gameFrame; ++nextFrameTime) {
        seconds = frameTimes[nextFrameTime].seconds;
      }
      auto started = std::chrono::steady_clock::now();
      engine_->frame(seconds);
      if (frame > 0) statistics.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      ++framesRun_;
      if (afterFrame) afterFrame(*engine_, frame);
      if (engine_->system().quitRequested()) break;
    }
  } catch (const std::exception& failure) {
    // The frame that threw is counted: it ran, in part, and the dump shows what it left.
    ++framesRun_;
    error_ = "the game failed in frame " + std::to_string(framesRun_ - 1) + ": " + failure.what();
    log_.error(error_);
    status = 1;
  }
  if (commandLine_.dumpStateFile) {
    std::string writeError;
    if (!StateDump::write(*commandLine_.dumpStateFile, StateDump::build(*engine_, framesRun_, logTail_), writeError)) {
      return fail("--dump-state: " + writeError);
    }
  }
  // After the dump, which keeps the log's last lines: a dump must not hold a timing.
  if (std::optional<std::string> line = statistics.summary()) log_.info(*line);
  return status;
}

int runHeadless(const CommandLine& commandLine) {
  // A terminal's Ctrl+C or a test's timeout ends the run like a quit, with its dump. Calls the signal cuts
  // into (a log line written to a full pipe) go on: the run has no wait that should end early.
  platform::StopSignals signals(HeadlessRunner::stop, platform::StopSignals::Calls::Restarted);

  platform::TypeRegistry types;
  registerGameTypes(types);
  // Declared before the runner so that it hears the game's last lines, while the engine is taken down.
  platform::StreamLogSink console(stderr, commandLine.verbose ? platform::LogLevel::Info : platform::LogLevel::Warning);
  HeadlessRunner runner(commandLine, types);
  runner.log().addSink(console);
  int status = runner.run();
  if (!runner.error().empty()) std::cerr << "lanefire: " << runner.error() << "\n";
  return status;
}
