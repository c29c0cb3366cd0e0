#include "session/CommandLine.hpp"

#include <array>

namespace {

using Check = std::optional<std::string> (*)(const CommandLine&);

std::optional<std::string> autoplayWithInput(const CommandLine& options) {
  if (!options.autoplay || !options.inputFile) return std::nullopt;
  return "--autoplay plays the game itself; it cannot also replay --input " + *options.inputFile;
}

std::optional<std::string> autoplayWithRecord(const CommandLine& options) {
  if (!options.autoplay || !options.recordFile) return std::nullopt;
  // The bot presses the screens' buttons by name, which a timeline of input events does not hold: the
  // recording would not replay.
  return "--record cannot keep the presses of --autoplay's bot; record a game you play yourself";
}

std::optional<std::string> inputInTheWindow(const CommandLine& options) {
  if (!options.inputFile) return std::nullopt;
  // A timeline replays at its own frame times, which only the headless runner keeps to.
  return "--input replays a timeline in the headless runner; run it with --headless";
}

std::optional<std::string> recordWithoutWindow(const CommandLine& options) {
  if (!options.recordFile) return std::nullopt;
  return "--record writes the timeline of a game played in the window; a headless run replays one with --input";
}

std::optional<std::string> screenshotWithoutWindow(const CommandLine& options) {
  if (!options.screenshotFile) return std::nullopt;
  return "--screenshot needs the window: a headless run draws nothing";
}

constexpr std::array<Check, 3> desktopChecks{autoplayWithInput, autoplayWithRecord, inputInTheWindow};
constexpr std::array<Check, 3> headlessChecks{recordWithoutWindow, screenshotWithoutWindow, autoplayWithInput};

}  // namespace

std::optional<std::string> CommandLine::refusal(FrontEnd frontEnd) const {
  for (Check check : frontEnd == FrontEnd::Desktop ? desktopChecks : headlessChecks) {
    if (std::optional<std::string> refused = check(*this)) return refused;
  }
  return std::nullopt;
}
