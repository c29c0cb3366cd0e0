/*
 * Builds a SimulatedAdConfig from JSON and answers which settings apply to a placement name.
 * load() reads the file and hands it to fromJson(), which starts from the built-in defaults and
 * overwrites them entry by entry through the small readers above it. The first entry that is
 * unknown or of the wrong kind throws LoadError with the file and a slash-separated path such as
 * "/placements/video/fill", so a caller never receives a half-read configuration.
 */
#include "platform/services/SimulatedAdConfig.hpp"

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"

namespace platform {

namespace {

// The type is tested before the value is fetched, and the upper bound keeps the cast to int from
// losing anything.
int readFrames(const Json& value, const std::string& file, const std::string& path) {
  if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1'000'000) {
    throw LoadError(file, path, "expected a whole number of frames from 0 to 1000000");
  }
  return static_cast<int>(value.get<long long>());
}

bool readBool(const Json& value, const std::string& file, const std::string& path) {
  if (!value.is_boolean()) throw LoadError(file, path, "expected true or false");
  return value.get<bool>();
}

// The placement argument carries the starting values and comes back with only the named entries
// changed: {"skippable": false} read over {false, true} gives {false, false}.
SimulatedAdConfig::Placement readPlacement(const Json& value, SimulatedAdConfig::Placement placement,
                                           const std::string& file, const std::string& path) {
  if (!value.is_object()) throw LoadError(file, path, "expected an object with \"fill\" and \"skippable\"");
  for (const auto& [key, item] : value.items()) {
    if (key == "fill") {
      placement.fill = readBool(item, file, path + "/fill");
    } else if (key == "skippable") {
      placement.skippable = readBool(item, file, path + "/skippable");
    } else {
      throw LoadError(file, path + "/" + key, "unknown entry (fill, skippable)");
    }
  }
  return placement;
}

// Names must match showResultName() exactly, so "finished" in lower case throws.
std::optional<ShowResult> readOutcome(const Json& value, const std::string& file, const std::string& path) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) {
    for (ShowResult result : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
      if (value.get<std::string>() == showResultName(result)) return result;
    }
  }
  throw LoadError(file, path, "expected \"Finished\", \"Skipped\", \"Failed\" or null (wait for the player)");
}

}  // namespace

// The reference points into this configuration, so it lasts no longer than the entry or the
// object.
const SimulatedAdConfig::Placement& SimulatedAdConfig::placement(const std::string& name) const {
  auto found = placements.find(name);
  return found == placements.end() ? unlisted : found->second;
}

SimulatedAdConfig SimulatedAdConfig::fromJson(const Json& document, const std::string& file) {
  if (!document.is_object()) throw LoadError(file, "", "expected an object");
  SimulatedAdConfig config;
  for (const auto& [key, value] : document.items()) {
    const std::string path = "/" + key;
    if (key == "setupFrames") {
      config.setupFrames = readFrames(value, file, path);
    } else if (key == "showFrames") {
      config.showFrames = readFrames(value, file, path);
    } else if (key == "defaultPlacement") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        throw LoadError(file, path, "expected a placement name");
      }
      config.defaultPlacement = value.get<std::string>();
    } else if (key == "outcome") {
      config.automaticOutcome = readOutcome(value, file, path);
    } else if (key == "unlisted") {
      config.unlisted = readPlacement(value, config.unlisted, file, path);
    } else if (key == "placements") {
      if (!value.is_object()) throw LoadError(file, path, "expected an object of placements by name");
      // Drops the built-in "video" entry, so an empty object leaves every name to the unlisted
      // settings.
      config.placements.clear();
      for (const auto& [name, item] : value.items()) {
        if (name.empty()) throw LoadError(file, path + "/", "a placement needs a name");
        // Starts from a fresh Placement, not from unlisted: an empty object here means fill and
        // skippable are both true.
        config.placements[name] = readPlacement(item, Placement{}, file, path + "/" + name);
      }
    } else {
      throw LoadError(file, path,
                      "unknown entry (setupFrames, showFrames, defaultPlacement, outcome, unlisted, placements)");
    }
  }
  return config;
}

SimulatedAdConfig SimulatedAdConfig::load(const std::string& path) { return fromJson(JsonFile::read(path), path); }

}  // namespace platform
