#pragma once

#include "platform/services/DisplaySettings.hpp"

namespace platform {

class ObjectRegistry;
class SdlWindow;
class SettingsStore;

// The desktop's display settings (see DisplaySettings) over its window, and the F3 frame statistics the
// desktop game draws. It registers as the registry service DisplaySettings for as long as it lives, so
// it must go before the window it holds.
class DesktopDisplay final : public DisplaySettings {
 public:
  DesktopDisplay(ObjectRegistry& objects, SdlWindow& window, SettingsStore& settings);
  ~DesktopDisplay() override;
  DesktopDisplay(const DesktopDisplay&) = delete;
  DesktopDisplay& operator=(const DesktopDisplay&) = delete;

  bool fullscreen() const override;
  void setFullscreen(bool on) override;
  int windowWidth() const override;
  int windowHeight() const override;
  void setWindowSize(int width, int height) override;
  bool vsync() const override;
  void setVsync(bool on) override;
  bool frameStatistics() const override { return statistics_; }
  void setFrameStatistics(bool on) override;

 private:
  ObjectRegistry* objects_;
  SdlWindow* window_;
  SettingsStore* settings_;
  bool statistics_ = false;
};

}  // namespace platform
