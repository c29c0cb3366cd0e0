/*
 * Keeps each display setting as an integer under its own key in the settings store. Every read
 * goes to the store, so there is no cached copy to fall out of step. Switches are written as 1 or
 * 0, and any value other than 0 reads as on.
 */
#include "platform/services/StoredDisplaySettings.hpp"

#include "platform/services/SettingsStore.hpp"

namespace platform {

bool StoredDisplaySettings::fullscreen() const { return settings_->getInt(kFullscreenKey, 0) != 0; }

void StoredDisplaySettings::setFullscreen(bool on) { settings_->setInt(kFullscreenKey, on ? 1 : 0); }

int StoredDisplaySettings::windowWidth() const { return settings_->getInt(kWidthKey, kDefaultWidth); }

int StoredDisplaySettings::windowHeight() const { return settings_->getInt(kHeightKey, kDefaultHeight); }

void StoredDisplaySettings::setWindowSize(int width, int height) {
  settings_->setInt(kWidthKey, width);
  settings_->setInt(kHeightKey, height);
}

// Unlike the other switches, a missing key means on.
bool StoredDisplaySettings::vsync() const { return settings_->getInt(kVsyncKey, 1) != 0; }

void StoredDisplaySettings::setVsync(bool on) { settings_->setInt(kVsyncKey, on ? 1 : 0); }

bool StoredDisplaySettings::frameStatistics() const { return settings_->getInt(kStatisticsKey, 0) != 0; }

void StoredDisplaySettings::setFrameStatistics(bool on) {
  // Off is the key's absence, as the desktop keeps it.
  if (on) {
    settings_->setInt(kStatisticsKey, 1);
  } else if (settings_->hasKey(kStatisticsKey)) {
    // Deleting gives the same reading as storing 0, because frameStatistics() falls back to 0.
    settings_->deleteKey(kStatisticsKey);
  }
}

}  // namespace platform
