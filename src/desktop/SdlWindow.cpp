/*
 * Owns the game's SDL window and its OpenGL context, and keeps size, fullscreen and vsync in step
 * with the settings store. The constructor reads the stored values, fits them to the display and
 * makes the window and then the context. Later changes come from the user's resizing through
 * handle, or from the setters. The windowed size is remembered apart from the current size, so
 * leaving fullscreen can bring it back. Both the store and the log are held by pointer and must
 * outlive the window, whose destructor saves once more.
 */
#include "desktop/SdlWindow.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"

namespace platform {

namespace {

constexpr int kLargestSize = 16384;

// A value out of range is replaced by the fallback, not clamped: a stored 20000 gives the default
// size, not 16384.
int storedSize(const SettingsStore& settings, std::string_view key, int fallback) {
  int value = settings.getInt(key, fallback);
  return value >= SdlWindow::kMinimumSize && value <= kLargestSize ? value : fallback;
}

}  // namespace

SdlWindow::SdlWindow(SettingsStore& settings, Log& log) : settings_(&settings), log_(&log) {
  windowedWidth_ = storedSize(settings, kWidthKey, kDefaultWidth);
  windowedHeight_ = storedSize(settings, kHeightKey, kDefaultHeight);
  fullscreen_ = settings.getInt(kFullscreenKey, 0) != 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // A stored width of 1920 on a display with 1366 usable becomes 1366. The inner max keeps the
    // minimum size even where the display offers less.
    windowedWidth_ = std::min(windowedWidth_, std::max(kMinimumSize, usable.w));
    windowedHeight_ = std::min(windowedHeight_, std::max(kMinimumSize, usable.h));
  }

  // SDL reads these attributes when the window and context are created, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Lanefire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_,
                             windowedHeight_, flags);
  if (window_ == nullptr) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_, kMinimumSize, kMinimumSize);
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    // The text is copied first because destroying the window may change SDL's error. The window is
    // destroyed by hand since the destructor does not run when a constructor throws.
    std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw std::runtime_error("cannot make an OpenGL 3.3 core context: " + reason);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  applyVsync(settings.getInt(kVsyncKey, 1) != 0);
}

void SdlWindow::applyVsync(bool on) {
  // Adaptive vsync where the driver has it, else plain vsync; the desktop loop paces frames when neither.
  if (on) {
    // Records whether the driver accepted an interval, which can differ from what was asked.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
  }
}

void SdlWindow::setVsync(bool on) {
  applyVsync(on);
  // The player's wish is stored, not the driver's answer, so a driver without vsync does not erase
  // the choice.
  if (settings_->getInt(kVsyncKey, 1) != (on ? 1 : 0)) settings_->setInt(kVsyncKey, on ? 1 : 0);
  log_->info(std::string("Vsync ") + (on ? "on" : "off") + (on && !vsync_ ? " (the driver has none)" : ""));
}

void SdlWindow::setWindowedSize(int width, int height) {
  windowedWidth_ = std::clamp(width, kMinimumSize, kLargestSize);
  windowedHeight_ = std::clamp(height, kMinimumSize, kLargestSize);
  // In fullscreen the size is only remembered and saved; toggleFullscreen applies it on the way
  // out. Otherwise the window is first restored, so that the size applies to a normal window and
  // not a maximized one.
  if (!fullscreen_) {
    SDL_RestoreWindow(window_);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  }
  save();
}

SdlWindow::~SdlWindow() {
  save();
  // The context goes before the window it was made for.
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::handle(const SDL_WindowEvent& event) {
  if (event.windowID != id()) return;
  if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
  log_->info("Window resized to " + std::to_string(event.data1) + "x" + std::to_string(event.data2));
  Uint32 flags = SDL_GetWindowFlags(window_);
  // A fullscreen or maximized size is not the size to return to, so it must not overwrite the
  // remembered one.
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) != 0) return;
  windowedWidth_ = std::clamp(static_cast<int>(event.data1), kMinimumSize, kLargestSize);
  windowedHeight_ = std::clamp(static_cast<int>(event.data2), kMinimumSize, kLargestSize);
}

void SdlWindow::toggleFullscreen() {
  bool wanted = !fullscreen_;
  // The new state is recorded and saved only after SDL has made the switch; on failure fullscreen_
  // still matches the window.
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_->warning(std::string("Fullscreen could not be ") + (wanted ? "entered: " : "left: ") + SDL_GetError());
    return;
  }
  fullscreen_ = wanted;
  if (!wanted) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  log_->info(wanted ? "Fullscreen on" : "Fullscreen off");
  save();
}

void SdlWindow::save() {
  // Only what differs from the store (a missing key reads as the default) is written: each write is a synced
  // transaction.
  auto put = [&](std::string_view key, int value, int fallback) {
    if (settings_->getInt(key, fallback) != value) settings_->setInt(key, value);
  };
  put(kWidthKey, windowedWidth_, kDefaultWidth);
  put(kHeightKey, windowedHeight_, kDefaultHeight);
  put(kFullscreenKey, fullscreen_ ? 1 : 0, 0);
}

// Counts pixels, not window coordinates: on a high-DPI display at scale 2, a 1280x720 window can
// have 2560x1440 of them.
PixelSize SdlWindow::drawableSize() const {
  PixelSize size;
  SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

Vec2 SdlWindow::windowSize() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return Vec2(static_cast<float>(width), static_cast<float>(height));
}

int SdlWindow::refreshRate() const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it does not know it; that and a failed query end in the fallback
  // of 60.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

bool SdlWindow::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

std::string SdlWindow::renderer() const {
  // glGetString returns null on an error, and building a string from null is undefined, so both
  // results are checked.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name != nullptr ? name : "unknown") + ", OpenGL " + (version != nullptr ? version : "?");
}

}  // namespace platform
