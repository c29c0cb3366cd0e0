#include "session/CommandLine.hpp"

#include <charconv>
#include <limits>

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CommandLine::usage() {
  return "Usage: lanefire [OPTIONS]\n"
         "\n"
         "Starts the game at the first scene of data/scenes.json.\n"
         "\n"
         "  --headless          run without a window or sound, at a fixed frame time\n"
         "  --frames N          stop after N frames\n"
         "  --fps N             headless frame time is 1/N seconds (default 60)\n"
         "  --seed N            seed of the game's random numbers\n"
         "  --settings PATH     settings database (default $XDG_DATA_HOME/lanefire/settings.sqlite3)\n"
         "  --data DIR          game data folder (default: the installed data/)\n"
         "  --scene NAME        start in scene NAME instead of the first one\n"
         "  --platform NAME     play as that platform: android, ios, windows, osx, linux, ps4, xboxone,\n"
         "                      windows-editor, osx-editor, linux-editor\n"
         "  --input FILE        headless: apply a scripted input timeline (JSON) frame by frame\n"
         "  --record FILE       desktop: write the input timeline of this game to FILE, for --input\n"
         "  --dump-state FILE   write the final state as JSON after the last frame\n"
         "  --screenshot FILE   desktop: write a PNG of the last frame\n"
         "  --validate          check the data folder (every scene, template, clip and sound, and the\n"
         "                      rules the game relies on) and exit: 0 when sound, 1 with one line per\n"
         "                      problem\n"
         "  --autoplay          a bot plays the game (not with --input)\n"
         "  --verbose           show info lines of the log on stderr\n"
         "  --version           print the version and exit\n"
         "  --help              print this help and exit\n";
}

CommandLine::Result CommandLine::parse(const std::vector<std::string>& arguments) {
  Result result;
  CommandLine& options = result.options;
  // The first option of a game run, which --validate does not take.
  std::string runOption;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool takenByValidate = argument == "--validate" || argument == "--data" || argument == "--help" ||
                                 argument == "-h" || argument == "--version";
    if (!takenByValidate && runOption.empty()) runOption = argument;
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        result.error = argument + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--validate") {
      options.validate = true;
    } else if (argument == "--autoplay") {
      options.autoplay = true;
    } else if (argument == "--frames") {
      if (!value(text)) return result;
      std::int64_t frames = 0;
      if (!parseNumber(text, frames) || frames < 0) {
        result.error = "--frames needs a whole number of 0 or more, not \"" + text + "\"";
        return result;
      }
      options.frames = frames;
    } else if (argument == "--fps") {
      if (!value(text)) return result;
      int fps = 0;
      if (!parseNumber(text, fps) || fps < 1 || fps > 1000) {
        result.error = "--fps needs a whole number from 1 to 1000, not \"" + text + "\"";
        return result;
      }
      options.fps = fps;
    } else if (argument == "--seed") {
      if (!value(text)) return result;
      std::uint64_t seed = 0;
      if (!parseNumber(text, seed)) {
        result.error = "--seed needs a whole number of 0 or more, not \"" + text + "\"";
        return result;
      }
      options.seed = seed;
    } else if (argument == "--settings") {
      if (!value(text)) return result;
      options.settingsPath = text;
    } else if (argument == "--data") {
      if (!value(text)) return result;
      options.dataDir = text;
    } else if (argument == "--scene") {
      if (!value(text)) return result;
      options.scene = text;
    } else if (argument == "--platform") {
      if (!value(text)) return result;
      options.platform = text;
    } else if (argument == "--input") {
      if (!value(text)) return result;
      options.inputFile = text;
    } else if (argument == "--record") {
      if (!value(text)) return result;
      options.recordFile = text;
    } else if (argument == "--dump-state") {
      if (!value(text)) return result;
      options.dumpStateFile = text;
    } else if (argument == "--screenshot") {
      if (!value(text)) return result;
      options.screenshotFile = text;
    } else {
      result.error = "unknown option \"" + argument + "\" (see --help)";
      return result;
    }
  }
  if (options.validate && !runOption.empty()) {
    result.error = "--validate checks the data and plays nothing: it takes --data only, not " + runOption;
  }
  return result;
}
