#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "session/CommandLine.hpp"

namespace platform {
class TypeRegistry;
}

// `lanefire --validate [--data DIR]`: checks a data folder before anyone plays it. First every file is
// loaded through the engine's own loaders (a file that does not load is one problem, with the file, the JSON
// path and the reason the game would stop with); once everything loads, the designer rules the game relies
// on are checked (ControllerRules, ActorRules, MessageRules, SettingKeyRules, SoundSourceRules).
//
// Contract: check() never throws and never plays anything: no behaviour runs, nothing is stored. It returns
// every problem once, in the order of the files (scenes, then templates) and of the rules. run() prints
// one line per problem ("file: /path: problem") and returns 1, or prints one line saying the data is sound
// and returns 0.
class DataValidator {
 public:
  struct Report {
    std::vector<platform::LoadError> problems;
    std::size_t scenes = 0;
    std::size_t templates = 0;
    std::size_t clips = 0;
    std::size_t sounds = 0;
  };

  // `types` must outlive the validator.
  explicit DataValidator(const platform::TypeRegistry& types) : types_(&types) {}

  Report check(const std::string& dataDir) const;

  // The program's entry for --validate: the game's types, the folder of --data (or the installed data).
  static int run(const CommandLine& commandLine);

 private:
  const platform::TypeRegistry* types_;
};
