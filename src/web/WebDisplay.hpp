#pragma once

#include "platform/services/DisplaySettings.hpp"

namespace platform {

class ObjectRegistry;
class SettingsStore;

// The page's display settings (see DisplaySettings), registered as the registry service for as long as it
// lives, as the desktop's DesktopDisplay is; it must go before the engine whose registry it is in.
// - Fullscreen is the whole page's, as F11 makes it, and reads the browser's state. It is not stored: a
//   page may only go fullscreen at the player's gesture, never by itself at its start.
// - The frame statistics (and debug drawing) are the page's one switch, F3's as well as the options
//   screen's, kept and stored as the desktop keeps them.
// - The window's size and vsync are not the page's: the canvas fills the browser's window and the browser
//   paces the frames, so they are not offered (the size read is the page's, setting one does nothing).
class WebDisplay final : public DisplaySettings {
 public:
  WebDisplay(ObjectRegistry& objects, SettingsStore& settings);
  ~WebDisplay() override;
  WebDisplay(const WebDisplay&) = delete;
  WebDisplay& operator=(const WebDisplay&) = delete;

  bool offers(Setting setting) const override;
  bool fullscreen() const override;
  void setFullscreen(bool on) override;
  int windowWidth() const override;
  int windowHeight() const override;
  void setWindowSize(int /*width*/, int /*height*/) override {}
  bool vsync() const override { return true; }
  void setVsync(bool /*on*/) override {}
  bool frameStatistics() const override { return statistics_; }
  void setFrameStatistics(bool on) override;

 private:
  ObjectRegistry* objects_;
  SettingsStore* settings_;
  bool statistics_ = false;
};

}  // namespace platform
