#include <iostream>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include "desktop/DesktopGame.hpp"
#endif
#include "headless/HeadlessRunner.hpp"
#include "session/CommandLine.hpp"
#include "validate/DataValidator.hpp"

// Picks what to run: the data check with --validate, the headless runner with --headless, else the desktop
// game.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  CommandLine::Result parsed = CommandLine::parse(arguments);
  if (!parsed.error.empty()) {
    std::cerr << "lanefire: " << parsed.error << "\n";
    return 2;
  }
  const CommandLine& options = parsed.options;
  if (options.help) {
    std::cout << CommandLine::usage();
    return 0;
  }
  if (options.version) {
    std::cout << "lanefire " << LANEFIRE_VERSION << "\n";
    return 0;
  }
  if (options.validate) return DataValidator::run(options);
  if (options.headless) return runHeadless(options);
#ifdef __EMSCRIPTEN__
  // The WebAssembly build of this program runs under node, where there is no window: the browser has its
  // own entry in src/web.
  std::cerr << "lanefire: this build runs --headless or --validate only; the window is the browser page\n";
  return 2;
#else
  return runDesktop(options);
#endif
}
