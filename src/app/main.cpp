#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/GameTypes.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/LogSinks.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SettingsStore.hpp"

#ifndef LANEFIRE_DATA_DIR
#define LANEFIRE_DATA_DIR "data"
#endif

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  CommandLine::Result parsed = CommandLine::parse(arguments);
  if (!parsed.error.empty()) {
    std::cerr << "lanefire: " << parsed.error << "\n";
    return 2;
  }
  const CommandLine& options = parsed.options;
  if (options.help) {
    std::cout << CommandLine::usage();
    return 0;
  }
  if (options.version) {
    std::cout << "lanefire " << LANEFIRE_VERSION << "\n";
    return 0;
  }
  if (!options.headless) {
    std::cerr << "lanefire: this build has no desktop window yet; run it with --headless\n";
    return 1;
  }

  // A terminal's Ctrl+C or a test's timeout ends the game like a quit.
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);

  platform::Log log;
  platform::StreamLogSink console(stderr, options.verbose ? platform::LogLevel::Info : platform::LogLevel::Warning);
  log.addSink(console);

  platform::SettingsStore settings(options.settingsPath.value_or(platform::SettingsStore::defaultPath()), log);
  platform::TypeRegistry types;
  registerGameTypes(types);
  std::uint64_t seed = options.seed.value_or(0);
  platform::World world(log, types, options.dataDir.value_or(LANEFIRE_DATA_DIR), seed);
  world.objects().provide<platform::SettingsStore>(&settings);
  try {
    world.loadData();
    world.startScene(options.scene);
  } catch (const platform::LoadError& error) {
    std::cerr << "lanefire: " << error.what() << "\n";
    return 2;
  }

  const double frameTime = 1.0 / options.fps;
  for (std::int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
    if (stopRequested != 0 || world.quitRequested()) break;
    world.frame(frameTime);
  }
  return 0;
}
