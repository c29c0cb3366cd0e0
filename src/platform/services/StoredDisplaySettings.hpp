#pragma once

#include "platform/services/DisplaySettings.hpp"

namespace platform {

class SettingsStore;

// The display settings without a window (the headless runner, the tests): they are only kept, in the
// settings store under the desktop window's keys, so a run can read back what the options screen set and
// the desktop opens with it. Holds nothing of its own, so one can be made wherever a store is at hand.
class StoredDisplaySettings final : public DisplaySettings {
 public:
  explicit StoredDisplaySettings(SettingsStore& settings) : settings_(&settings) {}

  bool fullscreen() const override;
  void setFullscreen(bool on) override;
  int windowWidth() const override;
  int windowHeight() const override;
  void setWindowSize(int width, int height) override;
  bool vsync() const override;
  void setVsync(bool on) override;
  bool frameStatistics() const override;
  void setFrameStatistics(bool on) override;

 private:
  SettingsStore* settings_;
};

}  // namespace platform
