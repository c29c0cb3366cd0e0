/*
 * Changes one setting from a button press and writes its present value into a label. The string in
 * `setting` picks the branch in each method, so a new value has to be handled in knownSetting,
 * Toggle and show alike, and in displaySetting if it belongs to the display. Toggle makes the
 * change first and then calls show, which reads the value back from the service, as the switch
 * keeps no copy of its own.
 */
#include "screens/OptionsSwitch.hpp"

#include <iterator>
#include <optional>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/DisplaySettings.hpp"
#include "platform/services/RuntimePlatform.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "platform/services/StoredDisplaySettings.hpp"
#include "platform/services/SystemServices.hpp"
#include "platform/ui/Text.hpp"

namespace {

// A registry without SystemServices counts as a desktop, and so does a platform not listed here:
// the switch hides only when a phone or console is reported.
bool onDesktop(const platform::ObjectRegistry& registry) {
  const auto* system = registry.service<platform::SystemServices>();
  if (system == nullptr) return true;
  switch (system->platform()) {
    case platform::RuntimePlatform::Android:
    case platform::RuntimePlatform::IOS:
    case platform::RuntimePlatform::PS4:
    case platform::RuntimePlatform::XboxOne:
      return false;
    default:
      return true;
  }
}

// The desktop's window when there is one, else the store alone.
template <class Use>
void withDisplay(platform::ObjectRegistry& registry, Use&& use) {
  if (auto* display = registry.service<platform::DisplaySettings>()) return use(*display);
  platform::StoredDisplaySettings stored(*registry.service<platform::SettingsStore>());
  use(stored);
}

// Gives no value for "advertisements" or an unknown name, so awake asks the display nothing about
// them.
std::optional<platform::DisplaySettings::Setting> displaySetting(const std::string& setting) {
  using Setting = platform::DisplaySettings::Setting;
  if (setting == "fullscreen") return Setting::Fullscreen;
  if (setting == "vsync") return Setting::Vsync;
  if (setting == "statistics") return Setting::FrameStatistics;
  if (setting == "windowSize") return Setting::WindowSize;
  return std::nullopt;
}

}  // namespace

const platform::TypeInfo& OptionsSwitch::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsSwitch>("OptionsSwitch")
                                             .field("setting", &OptionsSwitch::setting)
                                             .field("label", &OptionsSwitch::label)
                                             .field("text", &OptionsSwitch::text)
                                             .message("Toggle", &OptionsSwitch::Toggle);
  return info;
}

bool OptionsSwitch::knownSetting(const std::string& setting) {
  for (const char* known : {"fullscreen", "vsync", "statistics", "windowSize", "advertisements"}) {
    if (setting == known) return true;
  }
  return false;
}

void OptionsSwitch::awake() {
  if (!onDesktop(registry())) {
    gameObject().setActive(false);
    return;
  }
  // An unknown setting leaves the switch visible with its label as designed; a later Toggle
  // matches no branch and changes nothing.
  if (!knownSetting(setting)) {
    log().error("OptionsSwitch \"" + gameObject().name() + "\": no setting \"" + setting + "\"");
    return;
  }
  // Without a display service the store stands in, and it holds every setting.
  const auto* display = registry().service<platform::DisplaySettings>();
  const auto shown = displaySetting(setting);
  if (display != nullptr && shown && !display->offers(*shown)) {
    gameObject().setActive(false);
    return;
  }
  show();
}

void OptionsSwitch::Toggle() {
  if (setting == "advertisements") {
    auto* ads = registry().service<platform::SimulatedAdService>();
    if (ads == nullptr) return;
    ads->setEnabled(!ads->enabled());
    // The service is asked again after the change, so the number stored is the state it now
    // reports.
    registry().service<platform::SettingsStore>()->setInt(platform::SimulatedAdService::kEnabledKey,
                                                          ads->enabled() ? 1 : 0);
  } else {
    withDisplay(registry(), [&](platform::DisplaySettings& display) {
      if (setting == "fullscreen") display.setFullscreen(!display.fullscreen());
      if (setting == "vsync") display.setVsync(!display.vsync());
      if (setting == "statistics") display.setFrameStatistics(!display.frameStatistics());
      if (setting == "windowSize") {
        // Stays 0 when the window matches no preset, such as 1000x700, so the first preset comes
        // next. From 1600x900 at index 1 it becomes 2, which is 1920x1080; from 720x1280 at index
        // 4, 5 % 5 leads back to 0.
        std::size_t next = 0;
        for (std::size_t i = 0; i < std::size(kPresets); ++i) {
          if (kPresets[i].width == display.windowWidth() && kPresets[i].height == display.windowHeight()) {
            next = (i + 1) % std::size(kPresets);
          }
        }
        display.setWindowSize(kPresets[next].width, kPresets[next].height);
      }
    });
  }
  show();
}

void OptionsSwitch::show() {
  auto* shown = text ? text->getComponent<platform::Text>() : nullptr;
  // A switch without a label still works, since Toggle has made its change before it calls show().
  if (shown == nullptr) return;
  auto onOff = [&](bool on) { shown->text = label + (on ? ": ON" : ": OFF"); };
  if (setting == "advertisements") {
    const auto* ads = registry().service<platform::SimulatedAdService>();
    onOff(ads == nullptr || ads->enabled());
    return;
  }
  withDisplay(registry(), [&](platform::DisplaySettings& display) {
    if (setting == "fullscreen") onOff(display.fullscreen());
    if (setting == "vsync") onOff(display.vsync());
    if (setting == "statistics") onOff(display.frameStatistics());
    if (setting == "windowSize") {
      shown->text = label + " " + std::to_string(display.windowWidth()) + "x" + std::to_string(display.windowHeight());
    }
  });
}
