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
// A problem is an error (the game refuses the data, or cannot play it as the rules stand) or a warning
// (the game runs it, but hardly as the designer meant, such as a level that spawns no enemies).
//
// Contract: check() never throws and never plays anything: no behaviour runs, nothing is stored. It returns
// every error and every warning once, each in the order of the files (scenes, then templates) and of the
// rules. run() prints one line per error ("file: /path: problem"), then one per warning ("warning: file:
// /path: problem"); it returns 1 when there is an error, with a line counting them, and otherwise 0, with a
// line saying the data is sound (either line adds the number of warnings when there are any).
class DataValidator {
 public:
  struct Report {
    std::vector<platform::LoadError> problems;  // the errors
    std::vector<platform::LoadError> warnings;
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
