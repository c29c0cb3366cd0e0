#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

#include "platform/core/Math.hpp"
#include "platform/services/DisplaySettings.hpp"
#include "render/SceneRenderer.hpp"

namespace platform {

class Log;
class SettingsStore;

// The game's window with its OpenGL 3.3 core context (through libepoxy), vsync on where the driver allows
// unless the player turned it off (kVsyncKey).
// - It opens at the size and in the fullscreen state it had when the game last ended, read from the
//   settings store under its own keys (kWidthKey, kHeightKey, kFullscreenKey), else 1280 × 720 windowed;
//   a stored size larger than the screen is shrunk to fit.
// - It is resizable and high-DPI aware: drawing uses the framebuffer's size in pixels (drawableSize()),
//   pointer positions the window's size in SDL's window coordinates (windowSize()).
// - Fullscreen is the desktop's resolution without a mode change (toggleFullscreen(): F11, Alt+Enter).
// - The windowed size is remembered only while windowed and not maximized, so leaving fullscreen or a
//   maximized state comes back to the size the player chose. save() writes what changed; the destructor
//   saves too.
// SDL's video subsystem must be initialised first. Construction throws std::runtime_error with SDL's
// reason when the window or the context cannot be made.
class SdlWindow {
 public:
  static constexpr std::string_view kWidthKey = DisplaySettings::kWidthKey;
  static constexpr std::string_view kHeightKey = DisplaySettings::kHeightKey;
  static constexpr std::string_view kFullscreenKey = DisplaySettings::kFullscreenKey;
  static constexpr std::string_view kVsyncKey = DisplaySettings::kVsyncKey;
  static constexpr int kDefaultWidth = DisplaySettings::kDefaultWidth;
  static constexpr int kDefaultHeight = DisplaySettings::kDefaultHeight;
  static constexpr int kMinimumSize = 160;

  SdlWindow(SettingsStore& settings, Log& log);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Follows the window's own events (resizes, maximizing); call for every SDL_WINDOWEVENT.
  void handle(const SDL_WindowEvent& event);
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // The size the window has, or comes back to from fullscreen; a new one is stored.
  int windowedWidth() const { return windowedWidth_; }
  int windowedHeight() const { return windowedHeight_; }
  void setWindowedSize(int width, int height);
  // Stores the player's choice; vsync() is what the driver gave.
  void setVsync(bool on);
  void save();

  PixelSize drawableSize() const;
  Vec2 windowSize() const;
  void swap() { SDL_GL_SwapWindow(window_); }
  bool vsync() const { return vsync_; }
  // The display's refresh rate in hertz (60 when the display does not say).
  int refreshRate() const;
  bool minimized() const;
  Uint32 id() const { return SDL_GetWindowID(window_); }
  // The OpenGL renderer's name, for the log.
  std::string renderer() const;

 private:
  void applyVsync(bool on);

  SettingsStore* settings_;
  Log* log_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int windowedWidth_ = kDefaultWidth;
  int windowedHeight_ = kDefaultHeight;
  bool fullscreen_ = false;
  bool vsync_ = false;
};

}  // namespace platform
