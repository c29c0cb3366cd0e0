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

std::vector<std::string> EngineSetup::defaultDataDirs() {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs;
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) dirs.push_back((executable.parent_path() / LANEFIRE_DATA_FROM_EXECUTABLE).lexically_normal().string());
  dirs.emplace_back(LANEFIRE_DATA_DIR);
  return dirs;
}

std::optional<std::string> EngineSetup::firstDataDir(const std::vector<std::string>& tried, std::string& error) {
  std::string list;
  for (const std::string& dir : tried) {
    std::error_code missing;
    if (std::filesystem::is_directory(dir, missing)) return dir;
    list += (list.empty() ? "" : ", ") + dir;
  }
  error = "no data folder found (tried " + list + "); name the game's data folder with --data DIR";
  return std::nullopt;
}

std::string EngineSetup::defaultDataDir() {
  std::string unused;
  return firstDataDir(defaultDataDirs(), unused).value_or(LANEFIRE_DATA_DIR);
}

EngineSetup EngineSetup::fromCommandLine(const CommandLine& commandLine, std::uint64_t defaultSeed) {
  EngineSetup setup;
  platform::EngineOptions& options = setup.options;
  if (commandLine.dataDir) {
    options.dataDir = *commandLine.dataDir;
  } else if (std::optional<std::string> found = firstDataDir(defaultDataDirs(), setup.error)) {
    options.dataDir = *found;
  } else {
    return setup;
  }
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
