#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/FieldCodec.hpp"
#include "platform/services/ShowResult.hpp"

namespace platform {

// How the simulated advertising service behaves: its set-up time, its placements and what a full-screen
// advertisement does once shown. Read from data/ads.json by load(), or built in code by tests.
//
// Times are counted in frames, not seconds: the service advances in the first step of each frame, before
// that frame's time is known, and a count of frames gives the headless runner and the tests the same
// sequence whatever the frame time.
struct SimulatedAdConfig {
  struct Placement {
    // Whether an advertisement is available for it once set-up has completed.
    bool fill = true;
    // Whether the player may skip it (the desktop overlay offers a skip button only then).
    bool skippable = true;
  };

  // Frames after initialize() until set-up completes, counted at the start of each frame: 1 completes at
  // the start of the next frame; 0 completes inside initialize() (the ready reports still wait a frame).
  int setupFrames = 1;
  // Frames a full-screen advertisement stays up before its automatic outcome; 0 ends it at the start of
  // the frame after the show, right after its start report.
  int showFrames = 0;
  std::string defaultPlacement = "video";
  // The outcome of a show when the script has not set one for it; none leaves the advertisement up until
  // the front end reports the player's choice (the desktop overlay's close and skip buttons).
  std::optional<ShowResult> automaticOutcome = ShowResult::Finished;
  // The placements the service knows; a data file's list replaces this one.
  std::map<std::string, Placement, std::less<>> placements{{"video", Placement{}}};
  // For every placement not listed: no fill, as a real service has nothing for a name it does not know, so
  // a misspelt placement shows up as "not ready".
  Placement unlisted{false, true};

  const Placement& placement(const std::string& name) const;

  // Reads the configuration; any missing entry keeps its default. Throws LoadError naming the entry.
  static SimulatedAdConfig fromJson(const Json& document, const std::string& file);
  static SimulatedAdConfig load(const std::string& path);
};

}  // namespace platform
