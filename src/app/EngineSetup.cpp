/*
 * Fills the engine options from the command line, falling back to a default for each option not
 * given.
 */
#include "app/EngineSetup.hpp"

#ifndef LANEFIRE_DATA_DIR
// A relative path, so it depends on the working directory.
#define LANEFIRE_DATA_DIR "data"
#endif

EngineSetup EngineSetup::fromCommandLine(const CommandLine& commandLine, std::uint64_t defaultSeed) {
  EngineSetup setup;
  platform::EngineOptions& options = setup.options;
  options.dataDir = commandLine.dataDir.value_or(LANEFIRE_DATA_DIR);
  options.settingsPath = commandLine.settingsPath.value_or(platform::SettingsStore::defaultPath());
  options.seed = commandLine.seed.value_or(defaultSeed);
  if (commandLine.platform) {
    auto platform = platform::platformFromName(*commandLine.platform);
    if (!platform) {
      // The options above are already filled in, so callers must check `error` first.
      setup.error = platform::unknownPlatformMessage(*commandLine.platform);
      return setup;
    }
    options.platform = *platform;
  }
  return setup;
}
