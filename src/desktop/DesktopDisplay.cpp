/*
 * Forwards window settings to the SDL window and keeps the frame-statistics switch itself, loaded
 * from the settings store at construction and written back on change. The registry is used again
 * in the destructor, so it must outlive this object.
 */
#include "desktop/DesktopDisplay.hpp"

#include "desktop/SdlWindow.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/StoredDisplaySettings.hpp"

namespace platform {

DesktopDisplay::DesktopDisplay(ObjectRegistry& objects, SdlWindow& window, SettingsStore& settings)
    : objects_(&objects), window_(&window), settings_(&settings) {
  statistics_ = StoredDisplaySettings(settings).frameStatistics();
  objects_->provide<DisplaySettings>(this);
}

DesktopDisplay::~DesktopDisplay() {
  // Withdraws only its own registration, so a provider that has since taken its place stays.
  if (objects_->service<DisplaySettings>() == this) objects_->provide<DisplaySettings>(nullptr);
}

bool DesktopDisplay::fullscreen() const { return window_->fullscreen(); }

void DesktopDisplay::setFullscreen(bool on) {
  // The window is asked to toggle, so without the comparison a repeated request would undo itself.
  if (on != window_->fullscreen()) window_->toggleFullscreen();
}

int DesktopDisplay::windowWidth() const { return window_->windowedWidth(); }

int DesktopDisplay::windowHeight() const { return window_->windowedHeight(); }

void DesktopDisplay::setWindowSize(int width, int height) { window_->setWindowedSize(width, height); }

// Read from the store, not the window; a missing key counts as on.
bool DesktopDisplay::vsync() const { return settings_->getInt(kVsyncKey, 1) != 0; }

void DesktopDisplay::setVsync(bool on) { window_->setVsync(on); }

void DesktopDisplay::setFrameStatistics(bool on) {
  statistics_ = on;
  // Off is the key's absence, so F3 pressed twice leaves the store as it was.
  StoredDisplaySettings(*settings_).setFrameStatistics(on);
}

}  // namespace platform
