#pragma once

#include <string_view>

namespace platform {

// The window's display settings as the options screen changes them. The desktop implements it over its
// window and registers it as a registry service (service<DisplaySettings>()); without a window
// StoredDisplaySettings stands in. Either way the values live in the settings store under these keys, the
// desktop window's own, so a stored file means the same to both and to the game of before.
//
// Contract: a change takes effect at once where a window shows it, and lasts to the next start. A window
// size is the windowed size: set while fullscreen, it is the size the window comes back to.
class DisplaySettings {
 public:
  static constexpr std::string_view kWidthKey = "desktop.windowWidth";
  static constexpr std::string_view kHeightKey = "desktop.windowHeight";
  // 1 fullscreen, 0 windowed; absent is windowed.
  static constexpr std::string_view kFullscreenKey = "desktop.fullscreen";
  // 1 on, 0 off; absent is on (where the driver allows).
  static constexpr std::string_view kVsyncKey = "desktop.vsync";
  // The F3 frame statistics (and debug drawing): 1 on; off is the key's absence (a stored 0 reads as off).
  static constexpr std::string_view kStatisticsKey = "desktop.statistics";
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  enum class Setting { Fullscreen, WindowSize, Vsync, FrameStatistics };

  virtual ~DisplaySettings() = default;

  // Whether the setting means anything where this display is (a page has no window size of its own and
  // no vsync); the options screen hides the row of one that does not. What is not offered is still read
  // and set harmlessly.
  virtual bool offers(Setting /*setting*/) const { return true; }
  virtual bool fullscreen() const = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual int windowWidth() const = 0;
  virtual int windowHeight() const = 0;
  virtual void setWindowSize(int width, int height) = 0;
  virtual bool vsync() const = 0;
  virtual void setVsync(bool on) = 0;
  virtual bool frameStatistics() const = 0;
  virtual void setFrameStatistics(bool on) = 0;
};

}  // namespace platform
