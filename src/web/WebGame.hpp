#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "autopilot/AutoPilot.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Rect.hpp"
#include "render/FontSet.hpp"
#include "render/ReferenceFrame.hpp"
#include "session/CommandLine.hpp"
#include "session/InputFeedChain.hpp"
#include "session/LogTail.hpp"
#include "session/TimelineRecorder.hpp"
#include "web/PageLogSink.hpp"
#include "web/WebDisplay.hpp"
#include "web/WebInputFeed.hpp"
#include "web/WindowOpener.hpp"

namespace platform {
class AdPresenter;
class Engine;
class FrameRenderer;
class OpenAlOutput;
}  // namespace platform

// The game in a browser page: one frame of the engine per animation frame the browser gives
// (emscripten_set_main_loop), since a page that loops on its own never draws, drawn with WebGL 2 on the
// page's canvas by the shared renderer and sounded through Emscripten's OpenAL by the shared output. The
// command line comes from the page's query (`?autoplay&seed=5` is `--autoplay --seed 5`). There is one game
// per page: the page's hooks (window.lanefire) reach it through current().
//
// - The canvas is kept at its size on the page times the device's pixel ratio, checked every frame, so it
//   fills the window at any size and orientation.
// - On a touch screen the game plays as a phone (`--platform android`'s path: on-screen buttons, no
//   keyboard fire): the page asks for it when the screen's main pointer is a finger, and the first touch of
//   a game started otherwise starts the game again as a phone, in the scene it was in.
// - Settings live in the browser's storage (see web/lanefire-pre.js) unless --settings names a file.
// - Without --autoplay the input is recorded from the start, as --record would, for recordingText().
// - The options screen's display rows and F11 and F3 go through WebDisplay: the page's fullscreen and frame
//   statistics; the window size and vsync are not the page's.
// - `ads` "off": the simulated advertisements are off for this page, as the options screen turns them off.
// - --frames ends the game after that many game frames, as in the window.
class WebGame {
 public:
  struct PageOptions {
    bool adsOff = false;
  };

  WebGame(CommandLine commandLine, PageOptions page);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // Makes the WebGL context, builds the engine and loads the first scene; false with error() set when the
  // game cannot start.
  bool start();
  // One animation frame: false once the game has ended (it quit, or --frames were run).
  bool frame(double seconds);
  // The same JSON as --dump-state after the frames run so far.
  std::string dumpState();
  // The input timeline so far, as --record writes it, or nothing with --autoplay (the bot's presses are
  // not recorded, as the window refuses --record with --autoplay).
  std::optional<std::string> recordingText() const;
  std::uint64_t seed() const { return seed_; }
  // The game asked to quit (the player left from the main menu).
  bool quitRequested() const;
  void back();

  const std::string& error() const { return error_; }
  std::int64_t framesRun() const { return framesRun_; }
  // Where the active object `name` of the interface is, as fractions of the canvas from its top left
  // (left, top, width, height), for tests that tap it; nothing when no active object of the interface has
  // that name.
  std::optional<platform::Rect> placeOnCanvas(std::string_view name) const;

  static WebGame* current();

 private:
  bool buildEngine(const std::optional<std::string>& scene);
  void switchToPhone();
  platform::PixelSize fitCanvas();
  void draw(platform::PixelSize pixels);

  CommandLine commandLine_;
  PageOptions page_;
  std::uint64_t seed_ = 1;
  platform::PageLogSink console_;
  platform::TypeRegistry types_;
  platform::Log log_;
  LogTail logTail_;
  platform::WindowOpener opener_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  platform::FontSet fonts_;
  std::unique_ptr<platform::FrameRenderer> renderer_;
  std::unique_ptr<platform::OpenAlOutput> audio_;
  std::optional<TimelineRecorder> recorder_;
  std::unique_ptr<platform::WebInputFeed> feed_;
  std::unique_ptr<AutoPilot> autopilot_;
  std::unique_ptr<InputFeedChain> feeds_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::AdPresenter> presenter_;
  std::unique_ptr<platform::WebDisplay> display_;
  bool phone_ = false;
  bool switchWanted_ = false;
  bool overlayWasUp_ = false;
  std::int64_t framesRun_ = 0;
  std::int64_t drawn_ = 0;
  double averageFrame_ = 1.0 / 60.0;
  std::string error_;
};
