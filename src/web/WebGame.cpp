#include "web/WebGame.hpp"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <random>

#include "platform/core/GameObject.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/World.hpp"
#include "platform/ui/Interface.hpp"
#include "render/AdPresenter.hpp"
#include "render/FrameRenderer.hpp"
#include "render/OpenAlOutput.hpp"
#include "session/EngineSetup.hpp"
#include "session/GameTypes.hpp"
#include "session/StateDump.hpp"

namespace {

WebGame* running = nullptr;

// Where web/lanefire-pre.js mounts the browser's storage.
constexpr const char* kStoredSettings = "/persist/settings.sqlite3";

std::uint64_t randomSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

bool isPhone(const std::optional<std::string>& platform) {
  return platform && (*platform == "android" || *platform == "ios");
}

// clang-format off
EM_JS(void, noteFirstFrame, (double milliseconds), {
  if (window.lanefire) window.lanefire.firstFrameMs = milliseconds;
});
// clang-format on

}  // namespace

WebGame::WebGame(CommandLine commandLine, PageOptions page)
    : commandLine_(std::move(commandLine)),
      page_(page),
      console_(commandLine_.verbose),
      logTail_(commandLine_.logTail) {
  registerGameTypes(types_);
  log_.addSink(console_);
  log_.addSink(logTail_);
  running = this;
}

WebGame::~WebGame() {
  display_.reset();
  engine_.reset();
  if (running == this) running = nullptr;
}

WebGame* WebGame::current() { return running; }

bool WebGame::start() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  context_ = emscripten_webgl_create_context(platform::WebInputFeed::kCanvas, &attributes);
  if (context_ <= 0) {
    error_ = "this browser gives the page no WebGL 2";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  seed_ = commandLine_.seed ? *commandLine_.seed : randomSeed();
  phone_ = isPhone(commandLine_.platform);
  try {
    fonts_ = platform::FontSet::load(log_);
    renderer_ = std::make_unique<platform::FrameRenderer>(fonts_);
  } catch (const std::exception& failure) {
    error_ = failure.what();
    return false;
  }
  if (!buildEngine(commandLine_.scene)) return false;
  if (!commandLine_.seed) log_.info("Playing with seed " + std::to_string(seed_));
  return true;
}

bool WebGame::buildEngine(const std::optional<std::string>& scene) {
  // A game started again (as a phone) is a new game: nothing of the old one may reach the new engine.
  feeds_.reset();
  autopilot_.reset();
  feed_.reset();
  presenter_.reset();
  display_.reset();
  engine_.reset();
  audio_.reset();
  recorder_.reset();
  framesRun_ = 0;

  CommandLine setupLine = commandLine_;
  if (!setupLine.settingsPath) setupLine.settingsPath = kStoredSettings;
  if (phone_ && !isPhone(setupLine.platform)) setupLine.platform = "android";
  EngineSetup setup = EngineSetup::fromCommandLine(setupLine, seed_);
  if (!setup.error.empty()) {
    error_ = setup.error;
    return false;
  }
  if (!commandLine_.autoplay) recorder_.emplace("lanefire-recording.json");
  audio_ = std::make_unique<platform::OpenAlOutput>(log_, commandLine_.verbose);
  feed_ = std::make_unique<platform::WebInputFeed>(log_, recorder_ ? &*recorder_ : nullptr);
  platform::EngineOptions options = setup.options;
  options.audioOutput = audio_.get();
  // The page's state dump lists the sounds played, as the headless runner's does.
  options.recordAudio = true;
  options.opener = &opener_;
  options.inputFeed = feed_.get();
  if (commandLine_.autoplay) {
    autopilot_ = std::make_unique<AutoPilot>(AutoPilot::Options{[this] {
      presenter_->handle(platform::InputEvent::keyDown(platform::Key::Return));
      presenter_->handle(platform::InputEvent::keyUp(platform::Key::Return));
    }});
    feeds_ = std::make_unique<InputFeedChain>();
    feeds_->add(*feed_);
    feeds_->add(*autopilot_);
    options.inputFeed = feeds_.get();
  }
  try {
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    // As on the desktop, every advertisement waits for the player to close or skip it.
    engine_->ads().setAutomaticOutcome(std::nullopt);
    // The options screen's switch, for this page only: the stored choice stays as it was.
    if (page_.adsOff) engine_->ads().setEnabled(false);
    presenter_ = std::make_unique<platform::AdPresenter>(engine_->ads());
    display_ = std::make_unique<platform::WebDisplay>(engine_->world().objects(), engine_->settings());
    feed_->attach(*engine_, *presenter_, *display_);
    if (autopilot_) autopilot_->attach(*engine_);
    engine_->start(scene);
  } catch (const std::exception& failure) {
    error_ = failure.what();
    return false;
  }
  feed_->listen([this] {
    if (!phone_ && !commandLine_.platform) switchWanted_ = true;
  });
  overlayWasUp_ = false;
  return true;
}

void WebGame::switchToPhone() {
  phone_ = true;
  const std::string scene = engine_->world().sceneName();
  log_.info("A touch screen: playing as a phone from the scene " + scene);
  if (!buildEngine(scene)) std::fprintf(stderr, "lanefire: %s\n", error_.c_str());
}

platform::PixelSize WebGame::fitCanvas() {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  emscripten_get_element_css_size(platform::WebInputFeed::kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  platform::PixelSize wanted{std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                             std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
  platform::PixelSize now;
  emscripten_get_canvas_element_size(platform::WebInputFeed::kCanvas, &now.width, &now.height);
  if (now.width != wanted.width || now.height != wanted.height) {
    emscripten_set_canvas_element_size(platform::WebInputFeed::kCanvas, wanted.width, wanted.height);
  }
  return wanted;
}

void WebGame::draw(platform::PixelSize pixels) {
  renderer_->draw(*engine_, *presenter_, pixels, display_->frameStatistics(), averageFrame_);
}

bool WebGame::frame(double seconds) {
  if (switchWanted_) {
    switchWanted_ = false;
    switchToPhone();
    if (!engine_) return false;
  }
  // The sound device opens once the first frame is on the screen, unless a sound opened it already: the
  // browser's audio context takes tens of milliseconds to make, and stays silent until the player's first
  // key, click or touch anyway.
  if (drawn_ == 1) audio_->open();
  feed_->pollGamepads();
  // What was held when an advertisement covered the game is let go, as the player's hands left it. The game
  // stands still behind it, its sounds included.
  const bool overlayUp = presenter_->overlayUp();
  if (overlayUp && !overlayWasUp_) engine_->input().post(platform::InputEvent::releaseAll());
  overlayWasUp_ = overlayUp;
  audio_->setMuted(!feed_->focused() || overlayUp);

  averageFrame_ += (seconds - averageFrame_) * 0.05;
  if (engine_->frame(seconds)) {
    ++framesRun_;
    if (recorder_) {
      const std::int64_t frame = engine_->world().clock().frame();
      recorder_->recordFrameTime(frame, seconds);
      recorder_->recordInput(frame, engine_->input().appliedEvents());
    }
  }
  const platform::PixelSize pixels = fitCanvas();
  draw(pixels);
  if (++drawn_ == 1) {
    const double since = emscripten_get_now();
    noteFirstFrame(since);
    // To the console only: the state dump keeps the log's last lines, and a dump must not hold a timing.
    console_.write(platform::LogLevel::Info, "First frame drawn " + std::to_string(std::lround(since)) +
                                                 " ms after the page started (" + std::to_string(pixels.width) + "x" +
                                                 std::to_string(pixels.height) + ")");
  }
  if (engine_->system().quitRequested()) return false;
  return !commandLine_.frames || framesRun_ < *commandLine_.frames;
}

bool WebGame::quitRequested() const { return engine_ && engine_->system().quitRequested(); }

void WebGame::back() {
  if (feed_) feed_->back();
}

std::string WebGame::dumpState() {
  if (!engine_) return "null";
  return StateDump::text(StateDump::build(*engine_, framesRun_, logTail_));
}

std::optional<platform::Rect> WebGame::placeOnCanvas(std::string_view name) const {
  if (!engine_) return std::nullopt;
  const platform::GameObject* object = engine_->world().objects().find(name);
  if (object == nullptr) return std::nullopt;
  std::optional<platform::Rect> rect = platform::Interface::rectOf(*object);
  if (!rect) return std::nullopt;
  // The interface's reference frame is stretched over the canvas with y up, as its hit test reads a touch.
  const float width = platform::Interface::kReferenceWidth;
  const float height = platform::Interface::kReferenceHeight;
  return platform::Rect{platform::Vec2(rect->min.x / width, 1.0f - (rect->min.y + rect->size.y) / height),
                        platform::Vec2(rect->size.x / width, rect->size.y / height)};
}

std::optional<std::string> WebGame::recordingText() const {
  if (!recorder_) return std::nullopt;
  return recorder_->text();
}
