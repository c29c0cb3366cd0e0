#include "web/WebDisplay.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/StoredDisplaySettings.hpp"

namespace platform {

namespace {

// The whole page goes fullscreen, not the canvas alone: the page keeps the canvas over all of it, and the
// game sizes the canvas every frame. A browser lets a page ask only shortly after the player's key, click
// or touch; the options screen's press reaches here a frame after its event, which is mostly soon enough,
// and where the browser refuses, the request is made again inside the player's next key, click or touch.
// The browser answers later: until it has, the page reads as what was asked for, so the row that asked
// shows the player's choice.
// clang-format off
EM_JS(void, requestPageFullscreen, (int on), {
  const page = document.documentElement;
  if (!Module.fullscreenAnswers) {
    Module.fullscreenAnswers = true;
    document.addEventListener("fullscreenchange", () => { Module.fullscreenAsked = undefined; });
  }
  if (!on) {
    // A request still waiting for the player's next gesture is dropped.
    Module.fullscreenAsked = undefined;
    if (document.fullscreenElement) {
      Module.fullscreenAsked = false;
      document.exitFullscreen().catch(() => { Module.fullscreenAsked = undefined; });
    }
    return;
  }
  if (document.fullscreenElement || !page.requestFullscreen) return;
  Module.fullscreenAsked = true;
  page.requestFullscreen().catch(() => {
    const gestures = ["keydown", "mousedown", "pointerup", "touchend"];
    const again = () => {
      for (const type of gestures) window.removeEventListener(type, again, true);
      if (Module.fullscreenAsked !== true || document.fullscreenElement) return;
      page.requestFullscreen().catch(() => { Module.fullscreenAsked = undefined; });
    };
    for (const type of gestures) window.addEventListener(type, again, true);
  });
});

EM_JS(int, pageIsFullscreen, (), {
  if (Module.fullscreenAsked !== undefined) return Module.fullscreenAsked ? 1 : 0;
  return document.fullscreenElement ? 1 : 0;
});
// clang-format on

int pageSide(bool width) {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  return static_cast<int>(std::lround(width ? cssWidth : cssHeight));
}

}  // namespace

WebDisplay::WebDisplay(ObjectRegistry& objects, SettingsStore& settings) : objects_(&objects), settings_(&settings) {
  statistics_ = StoredDisplaySettings(settings).frameStatistics();
  objects_->provide<DisplaySettings>(this);
}

WebDisplay::~WebDisplay() {
  if (objects_->service<DisplaySettings>() == this) objects_->provide<DisplaySettings>(nullptr);
}

bool WebDisplay::offers(Setting setting) const {
  return setting == Setting::Fullscreen || setting == Setting::FrameStatistics;
}

bool WebDisplay::fullscreen() const { return pageIsFullscreen() != 0; }

void WebDisplay::setFullscreen(bool on) { requestPageFullscreen(on ? 1 : 0); }

int WebDisplay::windowWidth() const { return pageSide(true); }

int WebDisplay::windowHeight() const { return pageSide(false); }

void WebDisplay::setFrameStatistics(bool on) {
  statistics_ = on;
  // Off is the key's absence, so F3 pressed twice leaves the store as it was.
  StoredDisplaySettings(*settings_).setFrameStatistics(on);
}

}  // namespace platform
