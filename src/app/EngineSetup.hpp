#pragma once

#include <string>

#include "app/CommandLine.hpp"
#include "platform/scene/Engine.hpp"

// What both front ends take from the command line to build the engine: the data folder, the settings
// file, the seed and the platform played as. `error` names the option at fault (exit status 2).
struct EngineSetup {
  platform::EngineOptions options;
  std::string error;

  static EngineSetup fromCommandLine(const CommandLine& commandLine, std::uint64_t defaultSeed);
};
