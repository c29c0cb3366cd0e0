/*
 * Feeds plain values to conversion and merging code and compares what comes back, so no window,
 * display or gamepad has to exist. The display and reference frame tests walk small tables of
 * cases. The SDL code tests sweep SDL's whole enum range, so that a missing mapping shows, and
 * then check chosen codes by name. The gamepad test is one sequence: a single object keeps its
 * state from step to step and appends to one event list, which is compared and cleared between
 * stages, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/DisplayEnvironment.hpp"
#include "desktop/SdlCodes.hpp"
#include "render/CombinedGamepad.hpp"
#include "render/ReferenceFrame.hpp"

// The desktop front end's parts that need no window: the display check, the reference frame's mapping,
// SDL's codes and the merging of several gamepads.
namespace {

using platform::CombinedGamepad;
using platform::GamepadAxis;
using platform::GamepadButton;
using platform::InputEvent;
using platform::Vec2;

TEST(DisplayEnvironment, RefusesOnlyWhenNoDisplayAndNoChosenDriverIsSet) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    bool refused;
  };
  // A variable that is set but empty must count like one that is absent, hence the second case is
  // refused too.
  for (const Case& c :
       {Case{"nothing", {}, true},
        Case{"empty values", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, true},
        Case{"X11", {{"DISPLAY", ":0"}}, false}, Case{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        Case{"chosen driver", {{"SDL_VIDEODRIVER", "kmsdrm"}}, false}}) {
    // The lookup is passed in, so the cases neither read nor change the real environment of the
    // test process. Absent gives nullopt, while set but empty gives an empty string.
    auto problem = platform::DisplayEnvironment::problem([&](const char* name) -> std::optional<std::string> {
      auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    });
    EXPECT_EQ(problem.has_value(), c.refused) << c.name;
    if (problem) {
      EXPECT_NE(problem->find("--headless"), std::string::npos) << *problem;
    }
  }
}

TEST(ReferenceFrame, MapsTheWindowOntoTheReferenceFrameAndBackThroughTheSameStretch) {
  struct Case {
    Vec2 window;  // SDL window coordinates: from the top left, y down
    Vec2 reference;
  };
  const Vec2 size(1000.0f, 500.0f);
  // Each axis has its own stretch, here 1280/1000 = 1.28 and 720/500 = 1.44, and y is flipped. So
  // (250, 375) becomes x = 250 × 1.28 = 320 and y = (500 - 375) × 1.44 = 180.
  for (Case c : {Case{{0, 0}, {0, 720}}, Case{{1000, 500}, {1280, 0}}, Case{{500, 250}, {640, 360}},
                 Case{{250, 375}, {320, 180}}}) {
    Vec2 got = platform::ReferenceFrame::fromWindow(c.window, size);
    EXPECT_NEAR(got.x, c.reference.x, 1e-3f);
    EXPECT_NEAR(got.y, c.reference.y, 1e-3f);
  }
  // A window without size (minimised on some systems) maps to the origin rather than dividing by zero.
  EXPECT_EQ(platform::ReferenceFrame::fromWindow({10, 10}, {0, 0}), Vec2(0.0f));

  // Twice the reference width at the same height: x and widths double, y and heights stay. No flip
  // happens here, since a flipped y would come out as 720 - 360 - 50 = 310.
  platform::ReferenceFrame frame(platform::PixelSize{2560, 720});
  platform::Rect rect = frame.toPixels(platform::Rect{Vec2(640, 360), Vec2(100, 50)});
  EXPECT_EQ(rect.min, Vec2(1280, 360));
  EXPECT_EQ(rect.size, Vec2(200, 50));
  // Text keeps its proportions: it scales by the smaller stretch.
  EXPECT_FLOAT_EQ(frame.uniformScale(), 1.0f);
}

TEST(SdlCodes, EveryKeyOfTheInputMapHasExactlyOneScancode) {
  std::map<platform::Key, int> found;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    if (auto key = platform::sdl::keyFromScancode(static_cast<SDL_Scancode>(code))) {
      // Checked before the insertion, so a second scancode for the same key finds the first one's
      // entry and fails.
      EXPECT_EQ(found.count(*key), 0u) << platform::keyName(*key) << " from two scancodes";
      found[*key] = code;
    }
  }
  // Relies on the Key values running without gaps from 0 to kKeyCount - 1.
  for (std::size_t k = 0; k < platform::kKeyCount; ++k) {
    auto key = static_cast<platform::Key>(k);
    EXPECT_EQ(found.count(key), 1u) << platform::keyName(key) << " has no scancode";
  }
  struct Case {
    SDL_Scancode scancode;
    const char* name;
  };
  // The counts above would still hold if two keys were swapped; these pairs pin down which
  // scancode gives which key.
  for (Case c : {Case{SDL_SCANCODE_A, "A"}, Case{SDL_SCANCODE_0, "0"}, Case{SDL_SCANCODE_9, "9"},
                 Case{SDL_SCANCODE_RETURN, "Return"}, Case{SDL_SCANCODE_KP_ENTER, "KeypadEnter"},
                 Case{SDL_SCANCODE_ESCAPE, "Escape"}, Case{SDL_SCANCODE_F12, "F12"}, Case{SDL_SCANCODE_KP_0, "Keypad0"},
                 Case{SDL_SCANCODE_LCTRL, "LeftCtrl"}, Case{SDL_SCANCODE_RGUI, "RightMeta"},
                 Case{SDL_SCANCODE_APOSTROPHE, "Quote"}, Case{SDL_SCANCODE_GRAVE, "Backquote"}}) {
    auto key = platform::sdl::keyFromScancode(c.scancode);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(platform::keyName(*key), c.name);
  }
}

TEST(SdlCodes, EveryGamepadControlAndMouseButtonHasItsSdlCounterpart) {
  std::set<GamepadButton> buttons;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (auto button = platform::sdl::gamepadButtonFromSdl(static_cast<Uint8>(b))) buttons.insert(*button);
  }
  // SDL buttons without a counterpart were skipped and the set drops duplicates, so the sizes
  // agree only if every button of the game is reached.
  EXPECT_EQ(buttons.size(), platform::kGamepadButtonCount);
  EXPECT_EQ(platform::sdl::gamepadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_LEFT), GamepadButton::DPadLeft);
  std::set<GamepadAxis> axes;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    if (auto axis = platform::sdl::gamepadAxisFromSdl(static_cast<Uint8>(a))) axes.insert(*axis);
  }
  EXPECT_EQ(axes.size(), platform::kGamepadAxisCount);
  EXPECT_EQ(platform::sdl::gamepadAxisFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), GamepadAxis::RightTrigger);
  EXPECT_EQ(platform::sdl::mouseButtonFromSdl(SDL_BUTTON_RIGHT), platform::MouseButton::Right);
  // A button number without a counterpart must give no value rather than some default button.
  EXPECT_FALSE(platform::sdl::mouseButtonFromSdl(9));
}

// Events as "Down A", "Up A", "Axis LeftX 0.5", for comparing.
std::vector<std::string> describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& event : events) {
    switch (event.type) {
      case InputEvent::Type::GamepadDown:
        out.push_back("Down " + std::string(platform::gamepadButtonName(static_cast<GamepadButton>(event.code))));
        break;
      case InputEvent::Type::GamepadUp:
        out.push_back("Up " + std::string(platform::gamepadButtonName(static_cast<GamepadButton>(event.code))));
        break;
      case InputEvent::Type::GamepadAxis: {
        char value[32];
        // %g prints six significant digits without trailing zeros, so 0.3f reads "0.3" and not its
        // inexact float value.
        std::snprintf(value, sizeof value, "%g", event.value);
        out.push_back("Axis " + std::string(platform::gamepadAxisName(static_cast<GamepadAxis>(event.code))) + " " +
                      value);
        break;
      }
      default:
        // Kept in the list rather than dropped, so an unexpected event makes the comparison fail.
        out.push_back("other");
    }
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(CombinedGamepad, SeveralPadsActAsOneAndAPadThatGoesLetsGoOfWhatItHeld) {
  CombinedGamepad pads;
  std::vector<InputEvent> out;
  pads.connect(1);
  pads.connect(2);
  // Connecting the same pad again must not count it twice.
  pads.connect(2);
  EXPECT_EQ(pads.padCount(), 2u);

  pads.setButton(1, GamepadButton::A, true, out);
  pads.setButton(2, GamepadButton::A, true, out);   // already held by pad 1: no new press
  pads.setButton(1, GamepadButton::A, false, out);  // pad 2 still holds it
  EXPECT_EQ(describe(out), (Strings{"Down A"}));
  out.clear();

  pads.setAxis(1, GamepadAxis::LeftX, 0.3f, out);
  pads.setAxis(2, GamepadAxis::LeftX, -0.8f, out);  // the furthest push wins
  // No event comes out, but pad 1's 0.5 has to be remembered: it is the value that surfaces once
  // pad 2 is gone.
  pads.setAxis(1, GamepadAxis::LeftX, 0.5f, out);   // still not as far: no change
  EXPECT_EQ(describe(out), (Strings{"Axis LeftX 0.3", "Axis LeftX -0.8"}));
  out.clear();

  // Pad 2 unplugged while holding A and pushing the stick: A goes up, the axis falls back to pad 1's.
  pads.disconnect(2, out);
  EXPECT_EQ(describe(out), (Strings{"Up A", "Axis LeftX 0.5"}));
  out.clear();

  // A pad that is not connected changes nothing; nor does unplugging it.
  pads.setButton(7, GamepadButton::B, true, out);
  pads.disconnect(7, out);
  // NaN from a pad that is connected must not produce an event either.
  pads.setAxis(1, GamepadAxis::LeftY, std::numeric_limits<float>::quiet_NaN(), out);
  // The message is evaluated only when the check fails, and then the list has a first element for
  // front().
  EXPECT_TRUE(out.empty()) << describe(out).front();
}

}  // namespace
