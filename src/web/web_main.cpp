#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "session/CommandLine.hpp"
#include "web/WebGame.hpp"

namespace {

double lastFrameMs = 0.0;

void browserFrame() {
  WebGame* game = WebGame::current();
  const double now = emscripten_get_now();
  // The first frame and a frame after the tab slept take one display period: the engine caps long frames
  // anyway, and a hidden tab must not come back with a third of a second of play.
  const double seconds = lastFrameMs == 0.0 || now - lastFrameMs > 250.0 ? 1.0 / 60.0 : (now - lastFrameMs) / 1000.0;
  lastFrameMs = now;
  try {
    game->frame(seconds);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "lanefire: the game failed: %s\n", failure.what());
    emscripten_cancel_main_loop();
  }
}

}  // namespace

extern "C" {

// window.lanefire.dumpState() in the page calls this through ccall; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lanefire_dump_state() {
  static std::string text;
  WebGame* game = WebGame::current();
  text = game ? game->dumpState() : std::string("null");
  return text.c_str();
}

}  // extern "C"

// The page passes its query as arguments (Module.arguments): `?autoplay&seed=5` becomes --autoplay --seed 5.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  CommandLine::Result parsed = CommandLine::parse(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "lanefire: %s\n", parsed.error.c_str());
    return 2;
  }
  static WebGame game(parsed.options);
  if (!game.start()) {
    std::fprintf(stderr, "lanefire: %s\n", game.error().c_str());
    return 2;
  }
  emscripten_set_main_loop(browserFrame, 0, false);
  return 0;
}
