#pragma once

#include <string>

#include "platform/scene/Engine.hpp"
#include "session/CommandLine.hpp"

// What both front ends take from the command line to build the engine: the data folder, the settings
// file, the seed and the platform played as. `error` names the option at fault (exit status 2).
struct EngineSetup {
  platform::EngineOptions options;
  std::string error;

  static EngineSetup fromCommandLine(const CommandLine& commandLine, std::uint64_t defaultSeed);

  // The data folder without --data: the installed one (<prefix>/share/lanefire/data, found from where the
  // running executable lies, so an installed game needs no option) when it exists, else the source tree's
  // data/ the program was built from.
  static std::string defaultDataDir();
};
