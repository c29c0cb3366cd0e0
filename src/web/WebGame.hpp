#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "autopilot/AutoPilot.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "session/CommandLine.hpp"
#include "session/LogTail.hpp"

namespace platform {
class Engine;
}

// The game in a browser page: one frame of the engine per animation frame the browser gives
// (emscripten_set_main_loop), since a page that loops on its own never draws. The command line comes from
// the page's query (`?autoplay&seed=5` is `--autoplay --seed 5`). There is one game per page: the page's
// hooks (window.lanefire) reach it through current().
class WebGame {
 public:
  explicit WebGame(CommandLine commandLine);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // Builds the engine and loads the first scene; false with error() set when the game cannot start.
  bool start();
  void frame(double seconds);
  // The same JSON as --dump-state after the frames run so far.
  std::string dumpState();

  const std::string& error() const { return error_; }
  platform::Log& log() { return log_; }

  static WebGame* current();

 private:
  CommandLine commandLine_;
  platform::TypeRegistry types_;
  platform::Log log_;
  LogTail logTail_;
  AutoPilot autopilot_;
  std::unique_ptr<platform::Engine> engine_;
  std::int64_t framesRun_ = 0;
  std::string error_;
};
