#include "session/CommandLine.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fault of one argument, thrown from an option's callback: CLI11 reads the arguments in order with every
// callback triggered on parse, so the first fault on the line is the one reported.
struct Refusal {
  std::string text;
};

template <class T>
bool parseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// The game's options as one CLI11 table, and the steps of reading a command line with it. CLI11 reads more
// forms than the game takes (`--frames=3`, `-hv`, `--`, bare words) and has texts of its own for what it
// refuses, so it is handed only the leading arguments that are options of the table, each followed by its
// value; the first argument after them is refused here in the game's words. Values are read by the game's
// callbacks (decimal whole numbers only), never by CLI11's conversions.
class CommandLineReader {
 public:
  CommandLineReader();
  CommandLineReader(const CommandLineReader&) = delete;
  CommandLineReader& operator=(const CommandLineReader&) = delete;

  CommandLine::Result read(const std::vector<std::string>& arguments);

 private:
  // Where CLI11's part of the line ends, and what is wrong with the argument there (empty: nothing, the line
  // was all options and values).
  struct Split {
    std::size_t known = 0;
    std::string refusal;
  };

  void addFlags();
  void addNumbers();
  void addTexts();
  CLI::Option* addFlag(const std::string& names, bool& target);
  template <class T>
  CLI::Option* addNumber(const std::string& name, T low, T high, const std::string& range,
                         const std::function<void(T)>& store);
  CLI::Option* addText(const std::string& name, std::optional<std::string>& target);

  Split split(const std::vector<std::string>& arguments) const;
  void readKnown(const std::vector<std::string>& arguments, std::size_t known);
  std::string validateRefusal() const;

  CLI::App app_;
  CommandLine options_;
  // The options --validate takes along: the data folder and those that print and exit.
  std::vector<const CLI::Option*> takenByValidate_;
};

CommandLineReader::CommandLineReader() {
  // Our own -h/--help is a flag like the others: main() prints usage().
  app_.set_help_flag();
  addFlags();
  addNumbers();
  addTexts();
}

void CommandLineReader::addFlags() {
  addFlag("--headless", options_.headless);
  takenByValidate_.push_back(addFlag("-h,--help", options_.help));
  takenByValidate_.push_back(addFlag("--version", options_.version));
  addFlag("--verbose", options_.verbose);
  takenByValidate_.push_back(addFlag("--validate", options_.validate));
  addFlag("--autoplay", options_.autoplay);
}

void CommandLineReader::addNumbers() {
  addNumber<std::int64_t>("--frames", 0, std::numeric_limits<std::int64_t>::max(), "of 0 or more",
                          [this](std::int64_t frames) { options_.frames = frames; });
  addNumber<int>("--fps", 1, 1000, "from 1 to 1000", [this](int fps) { options_.fps = fps; });
  addNumber<std::uint64_t>("--seed", 0, std::numeric_limits<std::uint64_t>::max(), "of 0 or more",
                           [this](std::uint64_t seed) { options_.seed = seed; });
  addNumber<std::uint64_t>("--log-tail", 0, std::numeric_limits<std::uint64_t>::max(), "of 0 or more",
                           [this](std::uint64_t lines) { options_.logTail = lines; });
}

void CommandLineReader::addTexts() {
  addText("--settings", options_.settingsPath);
  takenByValidate_.push_back(addText("--data", options_.dataDir));
  addText("--scene", options_.scene);
  addText("--platform", options_.platform);
  addText("--input", options_.inputFile);
  addText("--record", options_.recordFile);
  addText("--dump-state", options_.dumpStateFile);
  addText("--screenshot", options_.screenshotFile);
}

CLI::Option* CommandLineReader::addFlag(const std::string& names, bool& target) {
  return app_.add_flag_callback(names, [&target] { target = true; })->trigger_on_parse();
}

template <class T>
CLI::Option* CommandLineReader::addNumber(const std::string& name, T low, T high, const std::string& range,
                                          const std::function<void(T)>& store) {
  CLI::callback_t read = [name, low, high, range, store](const CLI::results_t& values) {
    const std::string& text = values.front();
    T number{};
    if (!parseNumber(text, number) || number < low || number > high) {
      throw Refusal{name + " needs a whole number " + range + ", not \"" + text + "\""};
    }
    store(number);
    return true;
  };
  return app_.add_option(name, std::move(read))->trigger_on_parse();
}

CLI::Option* CommandLineReader::addText(const std::string& name, std::optional<std::string>& target) {
  CLI::callback_t read = [&target](const CLI::results_t& values) {
    target = values.front();
    return true;
  };
  return app_.add_option(name, std::move(read))->trigger_on_parse();
}

CommandLineReader::Split CommandLineReader::split(const std::vector<std::string>& arguments) const {
  Split result;
  while (result.known < arguments.size()) {
    const std::string& argument = arguments[result.known];
    // Only the exact names of the table match: "--frames=3", "-hv" and "--" are no option of the game.
    const CLI::Option* option = app_.get_option_no_throw(argument);
    if (option == nullptr) {
      result.refusal = "unknown option \"" + argument + "\" (see --help)";
      break;
    }
    // A value is whatever follows, even when it looks like an option ("--scene --help" names a scene).
    auto values = static_cast<std::size_t>(option->get_items_expected_max());
    if (result.known + values >= arguments.size()) {
      result.refusal = argument + " needs a value";
      break;
    }
    result.known += 1 + values;
  }
  return result;
}

void CommandLineReader::readKnown(const std::vector<std::string>& arguments, std::size_t known) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rend() - static_cast<std::ptrdiff_t>(known), arguments.rend());
  app_.parse(reversed);
}

std::string CommandLineReader::validateRefusal() const {
  if (!options_.validate) return {};
  for (const CLI::Option* option : app_.parse_order()) {
    if (std::find(takenByValidate_.begin(), takenByValidate_.end(), option) == takenByValidate_.end()) {
      return "--validate checks the data and plays nothing: it takes --data only, not " + option->get_name();
    }
  }
  return {};
}

CommandLine::Result CommandLineReader::read(const std::vector<std::string>& arguments) {
  Split parts = split(arguments);
  CommandLine::Result result;
  try {
    readKnown(arguments, parts.known);
  } catch (const Refusal& refusal) {
    result.error = refusal.text;
  } catch (const CLI::Error& error) {
    // The table and split() leave CLI11 nothing to refuse; should it still, its words are better than none.
    result.error = error.what();
  }
  if (result.error.empty()) result.error = parts.refusal;
  if (result.error.empty()) result.error = validateRefusal();
  result.options = options_;
  return result;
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
         "  --log-tail N        the state dump keeps the log's last N lines (default 10000, 0 keeps all)\n"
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
  CommandLineReader reader;
  return reader.read(arguments);
}
