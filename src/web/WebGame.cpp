#include "web/WebGame.hpp"

#include <exception>

#include "platform/scene/Engine.hpp"
#include "session/EngineSetup.hpp"
#include "session/GameTypes.hpp"
#include "session/StateDump.hpp"

namespace {

WebGame* running = nullptr;

}  // namespace

WebGame::WebGame(CommandLine commandLine) : commandLine_(std::move(commandLine)), logTail_(commandLine_.logTail) {
  registerGameTypes(types_);
  log_.addSink(logTail_);
  running = this;
}

WebGame::~WebGame() {
  engine_.reset();
  if (running == this) running = nullptr;
}

WebGame* WebGame::current() { return running; }

bool WebGame::start() {
  CommandLine setupLine = commandLine_;
  // Until the page keeps its settings in the browser's storage, a page's settings live as long as the page.
  if (!setupLine.settingsPath) setupLine.settingsPath = ":memory:";
  EngineSetup setup = EngineSetup::fromCommandLine(setupLine, commandLine_.seed.value_or(1));
  if (!setup.error.empty()) {
    error_ = setup.error;
    return false;
  }
  setup.options.audioOutput = nullptr;
  setup.options.opener = nullptr;
  if (commandLine_.autoplay) setup.options.inputFeed = &autopilot_;
  try {
    engine_ = std::make_unique<platform::Engine>(log_, types_, setup.options);
    if (commandLine_.autoplay) autopilot_.attach(*engine_);
    engine_->start(commandLine_.scene);
  } catch (const std::exception& failure) {
    error_ = std::string("the game could not start: ") + failure.what();
    return false;
  }
  return true;
}

void WebGame::frame(double seconds) {
  engine_->frame(seconds);
  ++framesRun_;
}

std::string WebGame::dumpState() { return StateDump::text(StateDump::build(*engine_, framesRun_, logTail_)); }
