#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// A desktop switch of the options screen, on its button (Button message Toggle). `setting` is one of
//   "fullscreen", "vsync", "statistics" (the F3 frame statistics): on and off, through the DisplaySettings
//       service (the desktop's window; StoredDisplaySettings without one);
//   "windowSize": the next of the window size presets (kPresets), round to the first;
//   "advertisements": the simulated advertisements on and off (SimulatedAdService, stored under its
//       kEnabledKey).
// `text` (a Text) shows `label` with the value: "FULLSCREEN: ON", "WINDOW 1600x900".
//
// Contract: on a phone or a console, where none of these mean anything, the switch hides itself; so does a
// display switch whose setting the display does not offer (DisplaySettings::offers: a page's window size).
class OptionsSwitch final : public platform::Behaviour {
 public:
  struct Size {
    int width;
    int height;
  };
  // The landscape sizes players use, and the phone upright.
  static constexpr Size kPresets[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {800, 600}, {720, 1280}};

  static const platform::TypeInfo& typeInfo();
  static bool knownSetting(const std::string& setting);

  std::string setting;
  std::string label;
  platform::Ref<platform::GameObject> text;

  void awake() override;

  void Toggle();

 private:
  void show();
};
