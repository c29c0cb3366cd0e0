#include "headless/HeadlessRunner.hpp"

#include <csignal>
#include <iostream>
#include <memory>

#include "app/EngineSetup.hpp"
#include "app/GameTypes.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/LogSinks.hpp"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

}  // namespace

int runHeadless(const CommandLine& commandLine) {
  // A terminal's Ctrl+C or a test's timeout ends the run like a quit.
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);

  EngineSetup setup = EngineSetup::fromCommandLine(commandLine, 0);
  if (!setup.error.empty()) {
    std::cerr << "lanefire: " << setup.error << "\n";
    return 2;
  }
  platform::Log log;
  platform::StreamLogSink console(stderr,
                                  commandLine.verbose ? platform::LogLevel::Info : platform::LogLevel::Warning);
  log.addSink(console);

  platform::TypeRegistry types;
  registerGameTypes(types);
  std::unique_ptr<platform::Engine> engine;
  try {
    engine = std::make_unique<platform::Engine>(log, types, setup.options);
    engine->start(commandLine.scene);
  } catch (const platform::LoadError& error) {
    std::cerr << "lanefire: " << error.what() << "\n";
    return 2;
  }

  const double frameTime = 1.0 / commandLine.fps;
  for (std::int64_t frame = 0; !commandLine.frames || frame < *commandLine.frames; ++frame) {
    if (stopRequested != 0 || engine->world().quitRequested()) break;
    engine->frame(frameTime);
  }
  return 0;
}
