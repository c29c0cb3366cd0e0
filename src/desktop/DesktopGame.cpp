#include "desktop/DesktopGame.hpp"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "autopilot/AutoPilot.hpp"
#include "desktop/DesktopDisplay.hpp"
#include "desktop/DisplayEnvironment.hpp"
#include "desktop/ResidentPages.hpp"
#include "desktop/Screenshot.hpp"
#include "desktop/SdlInputDevices.hpp"
#include "desktop/SdlWindow.hpp"
#include "platform/core/FoldingLogSink.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/LogSinks.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SpawnAddressOpener.hpp"
#include "render/AdPresenter.hpp"
#include "render/FontSet.hpp"
#include "render/FrameRenderer.hpp"
#include "render/OpenAlOutput.hpp"
#include "render/WindowInputFeed.hpp"
#include "session/EngineSetup.hpp"
#include "session/FrameStatistics.hpp"
#include "session/GameTypes.hpp"
#include "session/InputFeedChain.hpp"
#include "session/LogTail.hpp"
#include "session/StateDump.hpp"
#include "session/StopSignals.hpp"
#include "session/TextFile.hpp"
#include "session/TimelineRecorder.hpp"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// SDL from SDL_Init to SDL_Quit, so every way out of the game closes it.
class SdlSession {
 public:
  SdlSession() {
    // The game's own SIGINT / SIGTERM handlers stay in force (StopSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (ok_) pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  ~SdlSession() { SDL_Quit(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  bool ok() const { return ok_; }
  bool pads() const { return pads_; }

 private:
  bool ok_ = false;
  bool pads_ = false;
};

std::uint64_t clockSeed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto nanos = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return nanos ^ (static_cast<std::uint64_t>(::getpid()) << 32);
}

// Milliseconds since the process started (the kernel's start time, so loading the program counts), or
// nothing where that cannot be read.
std::optional<long> millisecondsSinceStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces; the fields after it are plain numbers.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state is field 3, start time field 22.
  for (int index = 3; index < 22 && fields >> field; ++index) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return std::nullopt;
  timespec boot{};
  if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return std::nullopt;
  long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return std::nullopt;
  double sinceBoot = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9;
  double started = static_cast<double>(startTicks) / static_cast<double>(ticks);
  return static_cast<long>((sinceBoot - started) * 1000.0);
}

// The process's peak resident memory in kilobytes (the kernel's high-water mark), or nothing.
std::optional<long> peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return std::nullopt;
}

bool isAlt(Uint16 modifiers) { return (modifiers & KMOD_ALT) != 0; }

// Whether a file the game is asked to write at its end can be written: found out at the start, so a
// mistyped folder costs the player nothing.
bool writable(const std::string& path, std::string& error) {
  std::string reason;
  if (outputFileWritable(path, reason)) return true;
  error = path + ": " + reason;
  return false;
}

class DesktopGame {
 public:
  DesktopGame(const CommandLine& commandLine, Log& log)
      : commandLine_(commandLine), log_(log), logTail_(commandLine.logTail) {
    if (commandLine.dumpStateFile) log.addSink(logTail_);
  }
  ~DesktopGame() { log_.removeSink(logTail_); }
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;
  int run();

 private:
  // The steps of run(), in the game's order. Each step before the frame loop returns the exit status when
  // the game ends there.
  std::optional<int> checkStart(const EngineSetup& setup);
  std::optional<int> prepareFilesToWrite(const EngineSetup& setup);
  std::optional<int> buildEngine(EngineOptions options);
  std::optional<int> openWindow();
  // Returns the frames of the game run (behind an advertisement the window goes on drawing, and those are
  // no frames of the game, nor of --frames or the state dump).
  std::int64_t runFrames();
  int writeOutputs(std::int64_t frames);

  // Window keys: true when the key was the desktop's and the game must not see it.
  bool windowKey(const SDL_KeyboardEvent& key);
  void pollEvents();
  void drawFrame();
  // Holds the loop to the display's rate; `deadline` is the last frame's and becomes the next one's.
  void waitForNextFrame(SteadyClock::time_point& deadline) const;

  const CommandLine& commandLine_;
  Log& log_;
  // The log's last lines and counts, for --dump-state.
  LogTail logTail_;
  // First in, last out: everything below is made after SDL starts and gone before it quits.
  SdlSession sdl_;
  StopSignals stop_;
  std::optional<TimelineRecorder> recorder_;
  std::unique_ptr<OpenAlOutput> audio_;
  std::unique_ptr<SpawnAddressOpener> opener_;
  std::unique_ptr<WindowInputFeed> feed_;
  // With --autoplay: the bot, after the window's feed in the one input-feed place of the frame.
  std::unique_ptr<AutoPilot> autopilot_;
  InputFeedChain feeds_;
  TypeRegistry types_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AdPresenter> presenter_;
  std::unique_ptr<SdlWindow> window_;
  // After the window, which it holds.
  std::unique_ptr<DesktopDisplay> display_;
  FontSet fonts_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::unique_ptr<SdlInputDevices> devices_;
  std::vector<InputEvent> translated_;
  bool quit_ = false;
  bool overlayWasUp_ = false;
  bool focused_ = true;
  double averageFrame_ = 1.0 / 60.0;
  // From one frame's start to the next's, the first frame's made-up time left out.
  FrameStatistics frameTimes_;
};

bool DesktopGame::windowKey(const SDL_KeyboardEvent& key) {
  SDL_Scancode code = key.keysym.scancode;
  bool fullscreen = code == SDL_SCANCODE_F11 ||
                    ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && isAlt(key.keysym.mod));
  if (fullscreen) {
    if (key.type == SDL_KEYDOWN && key.repeat == 0) window_->toggleFullscreen();
    return true;
  }
  if (code == SDL_SCANCODE_F3) {
    if (key.type == SDL_KEYDOWN && key.repeat == 0) {
      display_->setFrameStatistics(!display_->frameStatistics());
      log_.info(display_->frameStatistics() ? "Debug drawing on" : "Debug drawing off");
    }
    return true;
  }
  return false;
}

void DesktopGame::pollEvents() {
  Input& input = engine_->input();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        window_->handle(event.window);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          log_.info("Window lost the focus");
          focused_ = false;
          feed_->focusChanged(false);
          // Keys held when the focus went will never be seen going up.
          input.post(InputEvent::releaseAll());
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          log_.info("Window has the focus");
          focused_ = true;
          feed_->focusChanged(true);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (windowKey(event.key)) continue;
        break;
      default:
        break;
    }
    translated_.clear();
    devices_->translate(event, window_->windowSize(), translated_);
    for (InputEvent& translated : translated_) {
      if (!presenter_->handle(translated)) input.post(std::move(translated));
    }
  }
  // What was held when an advertisement covered the game is let go, as the player's hands left it. The game
  // stands still behind it, its sounds included.
  bool overlayUp = presenter_->overlayUp();
  if (overlayUp && !overlayWasUp_) input.post(InputEvent::releaseAll());
  overlayWasUp_ = overlayUp;
  audio_->setMuted(!focused_ || overlayUp);
}

void DesktopGame::drawFrame() {
  renderer_->draw(*engine_, *presenter_, window_->drawableSize(), display_->frameStatistics(), averageFrame_);
}

std::optional<int> DesktopGame::checkStart(const EngineSetup& setup) {
  if (!setup.error.empty()) {
    std::cerr << "lanefire: " << setup.error << "\n";
    return 2;
  }
  if (!sdl_.ok()) {
    std::cerr << "lanefire: cannot start SDL's video: " << SDL_GetError() << "\n";
    return 1;
  }
  if (!sdl_.pads()) log_.warning(std::string("Gamepads are not available: ") + SDL_GetError());
  return std::nullopt;
}

std::optional<int> DesktopGame::prepareFilesToWrite(const EngineSetup& setup) {
  for (const auto* file : {&commandLine_.screenshotFile, &commandLine_.recordFile, &commandLine_.dumpStateFile}) {
    std::string error;
    if (*file && !writable(**file, error)) {
      std::cerr << "lanefire: cannot write " << error << "\n";
      return 1;
    }
  }
  if (commandLine_.recordFile) {
    recorder_.emplace(*commandLine_.recordFile);
    // A replay needs the seed the game ran with; one the player did not choose is told here.
    if (!commandLine_.seed) {
      std::cerr << "lanefire: recording with seed " << setup.options.seed << "; replay it with --headless --input "
                << *commandLine_.recordFile << " --seed " << setup.options.seed << "\n";
    }
  }
  return std::nullopt;
}

std::optional<int> DesktopGame::buildEngine(EngineOptions options) {
  // With --verbose the sound libraries' own messages about a missing device are shown as well.
  audio_ = std::make_unique<OpenAlOutput>(log_, commandLine_.verbose);
  opener_ = std::make_unique<SpawnAddressOpener>(log_);
  feed_ = std::make_unique<WindowInputFeed>(recorder_ ? &*recorder_ : nullptr);
  options.audioOutput = audio_.get();
  // A state dump lists the sounds played, as the headless runner's does.
  options.recordAudio = commandLine_.dumpStateFile.has_value();
  options.opener = opener_.get();
  options.inputFeed = feed_.get();
  if (commandLine_.autoplay) {
    // The person's devices still reach the game (Escape pauses, closing the window quits); the bot closes an
    // advertisement as the player would, with Return on the overlay's focused Close.
    autopilot_ = std::make_unique<AutoPilot>(AutoPilot::Options{[this] {
      presenter_->handle(InputEvent::keyDown(Key::Return));
      presenter_->handle(InputEvent::keyUp(Key::Return));
    }});
    feeds_.add(*feed_);
    feeds_.add(*autopilot_);
    options.inputFeed = &feeds_;
  }
  registerGameTypes(types_);
  try {
    engine_ = std::make_unique<Engine>(log_, types_, options);
    // On the desktop every advertisement waits for the player to close or skip it.
    engine_->ads().setAutomaticOutcome(std::nullopt);
    presenter_ = std::make_unique<AdPresenter>(engine_->ads());
    feed_->attach(*engine_, *presenter_);
    if (autopilot_) autopilot_->attach(*engine_);
    engine_->start(commandLine_.scene);
  } catch (const LoadError& error) {
    std::cerr << "lanefire: " << error.what() << "\n";
    return 2;
  }
  // The first scene's sounds may have opened it already; a scene that plays nothing at its start opens it
  // here, before the first frame, rather than with its first sound in the middle of play.
  audio_->open();
  return std::nullopt;
}

std::optional<int> DesktopGame::openWindow() {
  try {
    window_ = std::make_unique<SdlWindow>(engine_->settings(), log_);
    display_ = std::make_unique<DesktopDisplay>(engine_->world().objects(), *window_, engine_->settings());
    // The GL driver's start-up is over: the pages it ran once go back before the shaders are compiled,
    // so the compiler's pages do not come on top of the start-up's (see ResidentPages).
    ResidentPages::releaseCleanFilePages();
    fonts_ = FontSet::load(log_);
    renderer_ = std::make_unique<FrameRenderer>(fonts_);
  } catch (const std::runtime_error& error) {
    std::cerr << "lanefire: " << error.what() << "\n";
    renderer_.reset();
    display_.reset();
    window_.reset();
    return 1;
  }
  devices_ = std::make_unique<SdlInputDevices>(log_);
  return std::nullopt;
}

std::int64_t DesktopGame::runFrames() {
  std::int64_t frames = 0;
  std::int64_t drawn = 0;
  SteadyClock::time_point last = SteadyClock::now();
  SteadyClock::time_point deadline = last;
  while (!commandLine_.frames || frames < *commandLine_.frames) {
    // What was read from the window gets its frame even when a stop comes meanwhile: the loop ends after
    // the frame, never between reading input and using it.
    pollEvents();

    SteadyClock::time_point start = SteadyClock::now();
    double real = drawn == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(start - last).count();
    last = start;
    averageFrame_ += (real - averageFrame_) * 0.05;
    if (drawn > 0) frameTimes_.add(real);
    // Behind an advertisement no game frame runs, and there is nothing of the game to record.
    if (engine_->frame(real)) {
      ++frames;
      if (recorder_) {
        const std::int64_t frame = engine_->world().clock().frame();
        recorder_->recordFrameTime(frame, real);
        recorder_->recordInput(frame, engine_->input().appliedEvents());
      }
    }
    ++drawn;

    if (!window_->minimized()) {
      drawFrame();
      window_->swap();
      if (drawn == 1) {
        std::optional<long> since = millisecondsSinceStart();
        PixelSize size = window_->drawableSize();
        log_.info("First frame drawn " + (since ? std::to_string(*since) + " ms after start" : std::string("")) + " (" +
                  std::to_string(size.width) + "x" + std::to_string(size.height) + ", " + window_->renderer() +
                  ", vsync " + (window_->vsync() ? "on" : "off") + ")");
      }
    }
    if (quit_ || stop_.requested() || engine_->system().quitRequested()) break;

    waitForNextFrame(deadline);
  }
  return frames;
}

void DesktopGame::waitForNextFrame(SteadyClock::time_point& deadline) const {
  const auto period =
      std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / window_->refreshRate()));
  // Each deadline is one period after the last, not after the frame that just ended: a late wake-up or a
  // slow frame is made up by a shorter wait, so the rate holds. After a stall of more than a period the
  // deadlines start again from now, rather than running frames back to back to catch up.
  deadline += period;
  const SteadyClock::time_point now = SteadyClock::now();
  if (now - deadline > period) {
    deadline = now;
    return;
  }
  // With vsync the swap holds the frames to the display, and the wait only keeps a driver whose swap does
  // not wait from spinning: it ends a little early, so that it never makes a frame miss a refresh.
  SteadyClock::time_point wake = deadline;
  if (window_->vsync() && !window_->minimized()) wake -= period / 8;
  if (wake <= now) return;
  // An absolute wait on the steady clock's own clock, so no time is lost between reading it and sleeping;
  // a stop signal cuts it short.
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(wake.time_since_epoch()).count();
  timespec at{};
  at.tv_sec = static_cast<time_t>(nanos / 1'000'000'000);
  at.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

int DesktopGame::writeOutputs(std::int64_t frames) {
  int status = 0;
  if (commandLine_.screenshotFile) {
    // The state is what the last frame showed; drawing it again into the back buffer gives that picture.
    drawFrame();
    std::string error;
    if (!Screenshot::write(*commandLine_.screenshotFile, window_->drawableSize(), error)) {
      std::cerr << "lanefire: cannot write the screenshot " << error << "\n";
      status = 1;
    }
  }
  if (recorder_) {
    std::string error;
    if (!recorder_->write(error)) {
      std::cerr << "lanefire: cannot write the recording: " << error << "\n";
      status = 1;
    }
  }
  if (stop_.requested()) log_.info("Stopped by signal " + std::to_string(stop_.signal()));
  if (std::optional<long> peak = peakResidentKilobytes()) {
    log_.info("Peak memory " + std::to_string(*peak / 1024) + " MB resident after " + std::to_string(frames) +
              " frames");
  }
  window_->save();
  if (commandLine_.dumpStateFile) {
    std::string error;
    if (!StateDump::write(*commandLine_.dumpStateFile, StateDump::build(*engine_, frames, logTail_), error)) {
      std::cerr << "lanefire: cannot write the state dump: " << error << "\n";
      status = 1;
    }
  }
  // After the dump, which keeps the log's last lines: a dump must not hold a timing.
  if (std::optional<std::string> line = frameTimes_.summary()) log_.info(*line);
  return status;
}

int DesktopGame::run() {
  EngineSetup setup = EngineSetup::fromCommandLine(commandLine_, clockSeed());
  if (std::optional<int> status = checkStart(setup)) return *status;
  if (std::optional<int> status = prepareFilesToWrite(setup)) return *status;
  if (std::optional<int> status = buildEngine(setup.options)) return *status;
  if (std::optional<int> status = openWindow()) return *status;
  return writeOutputs(runFrames());
}

}  // namespace

}  // namespace platform

int runDesktop(const CommandLine& commandLine) {
  // Options the window cannot take are refused before anything else, a missing display included.
  if (std::optional<std::string> refused = commandLine.refusal(FrontEnd::Desktop)) {
    std::cerr << "lanefire: " << *refused << "\n";
    return 2;
  }
  if (std::optional<std::string> problem = platform::DisplayEnvironment::problem()) {
    std::cerr << "lanefire: " << *problem << "\n";
    return 1;
  }
  platform::Log log;
  platform::StreamLogSink console(stderr, commandLine.verbose ? platform::LogLevel::Info : platform::LogLevel::Warning);
  platform::RotatingFileLogSink file(platform::RotatingFileLogSink::defaultPath());
  // The file keeps the events of a long session: no per-frame readouts unless --verbose, repeats folded.
  platform::FoldingLogSink fileLines(file, commandLine.verbose);
  log.addSink(console);
  log.addSink(fileLines);
  int status = platform::DesktopGame(commandLine, log).run();
  log.removeSink(fileLines);
  log.removeSink(console);
  return status;
}
