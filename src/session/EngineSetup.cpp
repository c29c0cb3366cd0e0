#include "session/EngineSetup.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "platform/core/LoadContext.hpp"
#include "screens/PublicConstString.hpp"

#ifndef LANEFIRE_DATA_DIR
#define LANEFIRE_DATA_DIR "data"
#endif
// Where the installed data lies relative to the installed executable's folder (set by the build from the
// install folders, e.g. "../share/lanefire/data").
#ifndef LANEFIRE_DATA_FROM_EXECUTABLE
#define LANEFIRE_DATA_FROM_EXECUTABLE "../share/lanefire/data"
#endif

std::string EngineSetup::defaultDataDir() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    fs::path installed = executable.parent_path() / LANEFIRE_DATA_FROM_EXECUTABLE;
    if (fs::is_directory(installed, error)) return installed.lexically_normal().string();
  }
  return LANEFIRE_DATA_DIR;
}

EngineSetup EngineSetup::fromCommandLine(const CommandLine& commandLine, std::uint64_t defaultSeed) {
  EngineSetup setup;
  platform::EngineOptions& options = setup.options;
  options.dataDir = commandLine.dataDir ? *commandLine.dataDir : defaultDataDir();
  // The default path makes its folder, so it is asked for only when no other file is named.
  options.settingsPath = commandLine.settingsPath ? *commandLine.settingsPath : platform::SettingsStore::defaultPath();
  // A device or a FIFO in the settings file's place is never opened (a FIFO would block) nor moved aside.
  if (std::string why = platform::SettingsStore::notARegularFile(options.settingsPath); !why.empty()) {
    setup.error = commandLine.settingsPath ? fmt::format("--settings: {}: {}", options.settingsPath, why)
                                           : fmt::format("the settings file {}: {}", options.settingsPath, why);
    return setup;
  }
  options.seed = commandLine.seed.value_or(defaultSeed);
  // The application constants come from the data the game runs on (an installed game's, or --data's), and a
  // broken or missing file is reported before the first scene, as --validate reports it: a folder without
  // one would otherwise run on the build's own ids and addresses. A data folder that is not there at all is
  // left to the engine, which names the folder.
  std::error_code noFolder;
  if (std::filesystem::is_directory(options.dataDir, noFolder)) {
    try {
      PublicConstString::load(options.dataDir);
    } catch (const platform::LoadError& error) {
      setup.error = error.what();
      return setup;
    }
  }
  if (commandLine.platform) {
    auto platform = platform::platformFromName(*commandLine.platform);
    if (!platform) {
      setup.error = platform::unknownPlatformMessage(*commandLine.platform);
      return setup;
    }
    options.platform = *platform;
  }
  return setup;
}
