#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/LogTail.hpp"

// The program's two game front ends: the window and --headless.
enum class FrontEnd { Desktop, Headless };

// The options of the lanefire program. parse() never exits: it returns the options or an error text that
// names the option at fault, and main() decides what to print and which status to return.
struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool verbose = false;
  // --validate: check the data folder and exit; it takes --data and no option of a game run.
  bool validate = false;
  bool autoplay = false;
  std::optional<std::int64_t> frames;
  int fps = 60;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> settingsPath;
  std::optional<std::string> dataDir;
  std::optional<std::string> scene;
  std::optional<std::string> platform;
  std::optional<std::string> inputFile;
  std::optional<std::string> recordFile;
  std::optional<std::string> dumpStateFile;
  // How many of the log's last lines the state dump keeps; 0 keeps them all.
  std::uint64_t logTail = LogTail::kDefaultKept;
  std::optional<std::string> screenshotFile;

  struct Result;
  static Result parse(const std::vector<std::string>& arguments);
  static std::string usage();

  // The options that `frontEnd` cannot take, alone or together, as the text of its refusal (exit status 2),
  // or nothing. Each front end checks in an order of its own and states the first problem it finds.
  std::optional<std::string> refusal(FrontEnd frontEnd) const;
};

struct CommandLine::Result {
  CommandLine options;
  std::string error;  // empty when the command line is good
};
