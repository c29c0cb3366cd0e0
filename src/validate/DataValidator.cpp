/*
 * Turns a data folder into a report, and the report into printed lines and an exit code. run()
 * registers the game's types, settles on the folder and hands both to check(), which loads the
 * data and then passes one shared list of errors through the rule classes in turn. Only
 * ControllerRules is also given the list of warnings. Repeats are dropped at the end, so the order
 * of the rule calls is also the order of the report.
 */
#include "validate/DataValidator.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

#include "platform/core/TypeRegistry.hpp"
#include "session/EngineSetup.hpp"
#include "session/GameTypes.hpp"
#include "validate/ActorRules.hpp"
#include "validate/ControllerRules.hpp"
#include "validate/LoadedData.hpp"
#include "validate/MessageRules.hpp"
#include "validate/SettingKeyRules.hpp"
#include "validate/SoundSourceRules.hpp"
#include "validate/TagIndex.hpp"

DataValidator::Report DataValidator::check(const std::string& dataDir) const {
  Report report;
  std::vector<platform::LoadError> found;
  std::vector<platform::LoadError> cautions;
  try {
    // The loaded data lives only inside the try block. The findings outlast it because they are
    // copied into found, which the rules then extend.
    LoadedData data(*types_);
    const bool loaded = data.load(dataDir);
    found = data.loadProblems();
    // The counts are taken even when loading failed, and then cover only what did load.
    report.scenes = data.scenes().size();
    report.templates = data.templates().size();
    report.clips = data.clipCount();
    report.sounds = data.soundCount();
    // The rules read what the files hold; with a file missing they would report its absence again in
    // other words, so they wait until everything loads.
    if (loaded) {
      TagIndex tags(data);
      ControllerRules(data, found, cautions).check();
      ActorRules(data, tags, found).check();
      MessageRules(data, tags, found).check();
      SettingKeyRules(data, found).check();
      SoundSourceRules(data, tags, found).check();
    }
  } catch (const std::exception& error) {
    // Whatever found already holds when the exception arrives stays in the report, ahead of this
    // entry.
    found.push_back({dataDir, "", std::string("the data could not be checked: ") + error.what()});
  }
  // One line per problem: a template named by several entries would otherwise repeat its faults.
  auto keepOnce = [](std::vector<platform::LoadError>& from, std::vector<platform::LoadError>& into) {
    for (platform::LoadError& problem : from) {
      // The first occurrence keeps its place, so A, B, A becomes A, B.
      if (std::find(into.begin(), into.end(), problem) == into.end()) into.push_back(std::move(problem));
    }
  };
  keepOnce(found, report.problems);
  keepOnce(cautions, report.warnings);
  return report;
}

namespace {

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int DataValidator::run(const CommandLine& commandLine) {
  platform::TypeRegistry types;
  registerGameTypes(types);
  const std::string dataDir = commandLine.dataDir.value_or(EngineSetup::defaultDataDir());
  const Report report = DataValidator(types).check(dataDir);
  for (const platform::LoadError& problem : report.problems) std::cout << problem.what() << "\n";
  for (const platform::LoadError& warning : report.warnings) std::cout << "warning: " << warning.what() << "\n";
  const std::string warnings =
      report.warnings.empty() ? "" : " (and " + counted(report.warnings.size(), "warning", "warnings") + ")";
  // Only errors decide the exit code: with two warnings and no error the suffix reads " (and 2
  // warnings)" and the result is still 0.
  if (!report.problems.empty()) {
    std::cout << "lanefire: " << counted(report.problems.size(), "problem", "problems") << " in " << dataDir << warnings
              << "\n";
    return 1;
  }
  std::cout << "lanefire: the data in " << dataDir << " is sound (" << report.scenes << " scenes, " << report.templates
            << " templates, " << report.clips << " clips, " << report.sounds << " sounds)" << warnings << "\n";
  return 0;
}
