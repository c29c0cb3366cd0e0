#include <emscripten/emscripten.h>

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "session/CommandLine.hpp"
#include "web/WebGame.hpp"

namespace {

double lastFrameMs = 0.0;

// clang-format off
EM_JS(void, pageGameEnded, (int quit), {
  if (!window.lanefire) return;
  window.lanefire.ended = true;
  if (quit && window.lanefire.showNotice) window.lanefire.showNotice("Lanefire has quit. Reload the page to play again.");
});
// clang-format on

void browserFrame() {
  WebGame* game = WebGame::current();
  const double now = emscripten_get_now();
  // The first frame and a frame after the tab slept take one display period: the engine caps long frames
  // anyway, and a hidden tab must not come back with a third of a second of play.
  const double seconds = lastFrameMs == 0.0 || now - lastFrameMs > 250.0 ? 1.0 / 60.0 : (now - lastFrameMs) / 1000.0;
  lastFrameMs = now;
  try {
    if (!game->frame(seconds)) {
      emscripten_cancel_main_loop();
      pageGameEnded(game->quitRequested() ? 1 : 0);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "lanefire: the game failed: %s\n", failure.what());
    emscripten_cancel_main_loop();
    pageGameEnded(0);
  }
}

// The page's own options, which the game's command line does not have: `--ads off`.
WebGame::PageOptions takePageOptions(std::vector<std::string>& arguments) {
  WebGame::PageOptions page;
  for (std::size_t index = 0; index < arguments.size();) {
    if (arguments[index] == "--ads") {
      const bool hasValue = index + 1 < arguments.size() && arguments[index + 1].rfind("--", 0) != 0;
      page.adsOff = hasValue && arguments[index + 1] == "off";
      arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(index),
                      arguments.begin() + static_cast<std::ptrdiff_t>(index + (hasValue ? 2 : 1)));
      continue;
    }
    ++index;
  }
  return page;
}

}  // namespace

extern "C" {

// The page's hooks (window.lanefire in web/index.html) call these through ccall; a text stays valid until
// the next call of the same function.
EMSCRIPTEN_KEEPALIVE const char* lanefire_dump_state() {
  static std::string text;
  WebGame* game = WebGame::current();
  text = game ? game->dumpState() : std::string("null");
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* lanefire_recording() {
  static std::string text;
  WebGame* game = WebGame::current();
  std::optional<std::string> recording = game ? game->recordingText() : std::nullopt;
  if (!recording) return nullptr;
  text = std::move(*recording);
  return text.c_str();
}

// As text: a seed has more digits than a JavaScript number keeps.
EMSCRIPTEN_KEEPALIVE const char* lanefire_seed() {
  static std::string text;
  WebGame* game = WebGame::current();
  text = game ? std::to_string(game->seed()) : std::string();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE double lanefire_frames() {
  WebGame* game = WebGame::current();
  return game ? static_cast<double>(game->framesRun()) : 0.0;
}

// "left top width height" as fractions of the canvas, or nothing while no such control is shown.
EMSCRIPTEN_KEEPALIVE const char* lanefire_place_on_canvas(const char* name) {
  static std::string text;
  WebGame* game = WebGame::current();
  std::optional<platform::Rect> place = game ? game->placeOnCanvas(name) : std::nullopt;
  text = place ? fmt::format("{} {} {} {}", place->min.x, place->min.y, place->size.x, place->size.y) : "";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void lanefire_back() {
  if (WebGame* game = WebGame::current()) game->back();
}

}  // extern "C"

// The page passes its query as arguments (Module.arguments): `?autoplay&seed=5` becomes --autoplay --seed 5.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  WebGame::PageOptions page = takePageOptions(arguments);
  CommandLine::Result parsed = CommandLine::parse(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "lanefire: %s\n", parsed.error.c_str());
    return 2;
  }
  static WebGame game(parsed.options, page);
  if (!game.start()) {
    std::fprintf(stderr, "lanefire: %s\n", game.error().c_str());
    return 2;
  }
  emscripten_set_main_loop(browserFrame, 0, false);
  return 0;
}
