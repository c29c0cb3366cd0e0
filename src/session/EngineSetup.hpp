#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "session/CommandLine.hpp"

// What both front ends take from the command line to build the engine: the data folder, the settings
// file, the seed and the platform played as. `error` names the option at fault (exit status 2).
struct EngineSetup {
  platform::EngineOptions options;
  std::string error;

  static EngineSetup fromCommandLine(const CommandLine& commandLine, std::uint64_t defaultSeed);

  // The data folders tried without --data, in order: the installed one (<prefix>/share/lanefire/data, found
  // from where the running executable lies, so an installed game needs no option), then the source tree's
  // data/ the program was built from.
  static std::vector<std::string> defaultDataDirs();
  // The first of `tried` that is a folder; when none is, nothing, and `error` names them all and --data.
  static std::optional<std::string> firstDataDir(const std::vector<std::string>& tried, std::string& error);
  // The first default folder that exists, else the source tree's.
  static std::string defaultDataDir();
};
