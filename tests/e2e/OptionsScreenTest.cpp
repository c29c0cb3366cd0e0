// The options screen on the shipped data through `lanefire --headless`: opened over the menu and over the
// paused game and closed by Escape, the gamepad's B or its BACK button, and its volume rows reaching the
// audio players and the settings store, the MUSIC and SOUND switches muting over the stored level.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/input/InputCodes.hpp"
#include "support/ShippedGameTest.hpp"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class OptionsScreenTest : public testsupport::ShippedGameTest {
 protected:
  OptionsScreenTest() : ShippedGameTest("options") {}

  // Every run here is one the game should take without a warning.
  Json run(const std::vector<std::string>& options, const std::string& timeline) {
    Json state = ShippedGameTest::run(options, timeline);
    EXPECT_EQ(state["log"]["error"], 0) << state["log"];
    EXPECT_EQ(state["log"]["warning"], 0) << state["log"];
    return state;
  }

  static bool has(const Json& state, const std::string& object) {
    for (const Json& candidate : state["objects"]) {
      if (candidate["name"] == object) return true;
    }
    return false;
  }
  static Json active(const Json& state, const std::string& object) {
    for (const Json& candidate : state["objects"]) {
      if (candidate["name"] == object) return candidate["active"];
    }
    return nullptr;
  }
  static Json setting(float value) { return Json{{"type", "float"}, {"value", value}}; }
  static Json level(int value) { return Json{{"type", "int"}, {"value", value}}; }
};

// Each way out, from the menu and from the paused game. After closing, Submit presses OPTIONS again: the
// focus went back to the button that opened the screen. The game behind stays paused throughout, though
// its own pause key is Escape too.
TEST_F(OptionsScreenTest, EveryWayOutReturnsToWhereItWasOpened) {
  struct Case {
    const char* name;
    const char* scene;
    const char* leave;
  };
  const Case cases[] = {
      {"Escape over the menu", "MenuScreen",
       R"({"frame": 8, "key": "Escape", "down": true}, {"frame": 9, "key": "Escape", "down": false})"},
      {"gamepad B over the menu", "MenuScreen",
       R"({"frame": 8, "gamepad": "B", "down": true}, {"frame": 9, "gamepad": "B", "down": false})"},
      {"BACK over the menu", "MenuScreen", R"({"frame": 8, "press": "ButtonOptionsBack"})"},
      {"Escape over the paused game", "GameScreen",
       R"({"frame": 8, "key": "Escape", "down": true}, {"frame": 9, "key": "Escape", "down": false})"},
      {"BACK over the paused game", "GameScreen", R"({"frame": 8, "press": "ButtonOptionsBack"})"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const bool game = std::string(test.scene) == "GameScreen";
    const std::string open = game ? R"({"frame": 2, "press": "ButtonPause"}, {"frame": 4, "press": "ButtonOptions"}, )"
                                  : R"({"frame": 4, "press": "ButtonOptions"}, )";
    Json closed = run({"--scene", test.scene, "--frames", "12"}, "[" + open + test.leave + "]");
    EXPECT_EQ(closed["scene"], test.scene);
    EXPECT_FALSE(has(closed, "OptionsCanvas"));
    if (game) {
      EXPECT_EQ(component(closed, "GameController", "ZibGameController")["isPaused"], true);
      EXPECT_EQ(closed["timeScale"], 0.0);
    }
    Json again = run({"--scene", test.scene, "--frames", "16"},
                     "[" + open + test.leave + R"(, {"frame": 12, "button": "Submit", "down": true},
                                                   {"frame": 13, "button": "Submit", "down": false}])");
    EXPECT_TRUE(has(again, "OptionsCanvas"));
  }
}

// The level steps by 10 within 0…100 and reaches the player at once; the switch mutes over it and the
// level outlives a restart and the mute.
TEST_F(OptionsScreenTest, MusicLevelAndSwitchReachThePlayerAndLast) {
  Json softer = run({"--frames", "14"}, R"([{"frame": 2, "press": "ButtonOptions"},
      {"frame": 4, "press": "MusicSofter"}, {"frame": 5, "press": "MusicSofter"}, {"frame": 6, "press": "MusicSofter"},
      {"frame": 8, "press": "MusicLouder"}])");
  EXPECT_EQ(softer["settings"]["MusicLevel"], level(80));
  EXPECT_FLOAT_EQ(component(softer, "Music", "AudioPlayer")["volume"].get<float>(), 0.8f);
  EXPECT_EQ(component(softer, "MusicValue", "Text")["text"], "80 %");

  Json muted =
      run({"--frames", "6"}, R"([{"frame": 2, "press": "ButtonOptions"}, {"frame": 4, "press": "MusicMute"}])");
  EXPECT_EQ(muted["settings"]["MusicVolume"], setting(0.0f));
  EXPECT_EQ(component(muted, "Music", "AudioPlayer")["volume"], 0.0);

  // The menu's own MUSIC switch, a new program on the same store: unmuted, it plays at the kept level.
  Json unmuted = run({"--frames", "4"}, R"([{"frame": 2, "press": "ToggleSound"}])");
  EXPECT_EQ(unmuted["settings"]["MusicVolume"], setting(1.0f));
  EXPECT_FLOAT_EQ(component(unmuted, "Music", "AudioPlayer")["volume"].get<float>(), 0.8f);

  Json bounds = run({"--frames", "10"}, R"([{"frame": 2, "press": "ButtonOptions"},
      {"frame": 4, "press": "MusicLouder"}, {"frame": 5, "press": "MusicLouder"}, {"frame": 6, "press": "MusicLouder"}])");
  EXPECT_EQ(bounds["settings"]["MusicLevel"], level(100));
}

// Over the paused game the effects row changes the controller's player and plays a sample through it at
// the new volume, so the level is heard while it moves.
TEST_F(OptionsScreenTest, EffectsLevelPlaysASampleAtTheNewVolume) {
  Json state = run({"--scene", "GameScreen", "--frames", "10"}, R"([{"frame": 2, "press": "ButtonPause"},
      {"frame": 4, "press": "ButtonOptions"}, {"frame": 6, "press": "SoundSofter"}, {"frame": 7, "press": "SoundSofter"}])");
  EXPECT_EQ(state["settings"]["SoundLevel"], level(80));
  EXPECT_FLOAT_EQ(component(state, "GameController", "AudioPlayer")["volume"].get<float>(), 0.8f);
  std::vector<float> volumes;
  for (const Json& play : state["sounds"]["plays"]) {
    if (play["frame"].get<int>() >= 6 && play["clip"] == "click") volumes.push_back(play["volume"].get<float>());
  }
  ASSERT_EQ(volumes.size(), 2u) << state["sounds"];
  EXPECT_FLOAT_EQ(volumes[0], 0.9f);
  EXPECT_FLOAT_EQ(volumes[1], 0.8f);
}

// Over the menu there is no game to play effects: the SOUND row's own player plays the sample at the new
// volume, and a muted SOUND plays it at 0.
TEST_F(OptionsScreenTest, EffectsLevelIsHeardOverTheMenuToo) {
  Json state = run({"--frames", "10"}, R"([{"frame": 2, "press": "ButtonOptions"},
      {"frame": 4, "press": "SoundSofter"}, {"frame": 5, "press": "SoundMute"}, {"frame": 6, "press": "SoundSofter"}])");
  std::vector<float> volumes;
  for (const Json& play : state["sounds"]["plays"]) {
    if (play["clip"] == "click") volumes.push_back(play["volume"].get<float>());
  }
  ASSERT_EQ(volumes.size(), 2u) << state["sounds"];
  EXPECT_FLOAT_EQ(volumes[0], 0.9f);
  EXPECT_FLOAT_EQ(volumes[1], 0.0f);
}

// The switches of the screen below (the pause menu's, the menu's MUSIC) stay on screen under the options
// screen. Changed there, each shows the stored value once the screen closes, and toggles from it: pressed,
// it switches the value back on. Each run starts from an empty store.
TEST_F(OptionsScreenTest, SwitchesBelowTakeUpWhatTheOptionsScreenChanged) {
  struct Case {
    const char* scene;
    const char* optionsControl;
    const char* switchBelow;
    const char* key;
  };
  const Case cases[] = {
      {"GameScreen", "MusicMute", "ToggleMusic", "MusicVolume"},
      {"GameScreen", "SoundMute", "ToggleSound", "SoundVolume"},
      {"GameScreen", "ToggleOptionsTips", "ToggleTips", "ShowTips"},
      {"MenuScreen", "MusicMute", "ToggleSound", "MusicVolume"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.scene) + " " + test.switchBelow);
    const bool game = std::string(test.scene) == "GameScreen";
    const std::string changed = std::string(game ? R"([{"frame": 2, "press": "ButtonPause"}, )" : "[") +
                                R"({"frame": 4, "press": "ButtonOptions"}, {"frame": 6, "press": ")" +
                                test.optionsControl + R"("}, {"frame": 8, "press": "ButtonOptionsBack"})";
    fs::remove(settings());
    Json closed = run({"--scene", test.scene, "--frames", "10"}, changed + "]");
    EXPECT_EQ(closed["settings"][test.key], setting(0.0f));
    EXPECT_FLOAT_EQ(component(closed, test.switchBelow, "Image")["color"][3].get<float>(), 0.5f);

    fs::remove(settings());
    Json toggled = run({"--scene", test.scene, "--frames", "12"},
                       changed + R"(, {"frame": 10, "press": ")" + test.switchBelow + R"("}])");
    EXPECT_EQ(toggled["settings"][test.key], setting(1.0f));
    EXPECT_FLOAT_EQ(component(toggled, test.switchBelow, "Image")["color"][3].get<float>(), 1.0f);
    if (!game) {
      EXPECT_FLOAT_EQ(component(toggled, "Music", "AudioPlayer")["volume"].get<float>(), 1.0f);
    }
  }
}

}  // namespace

// Rebinding on the controls page: J for LEFT, then Z for FIRE 2, which FIRE had (a swap, told in a toast);
// Escape while a key is awaited cancels only that. The bindings play at the next start with the same
// settings file: J changes lane and Left no longer does; RESET TO DEFAULTS forgets them.
TEST_F(OptionsScreenTest, RebindingSwapsOnAConflictAndPlaysAtTheNextStart) {
  const int j = static_cast<int>(platform::Key::J);
  const int z = static_cast<int>(platform::Key::Z);
  const int x = static_cast<int>(platform::Key::X);
  const std::string open = R"({"frame": 2, "press": "ButtonOptions"}, {"frame": 4, "press": "ButtonOptionsControls"})";
  Json bound = run({"--frames", "24"}, "[" + open + R"(,
      {"frame": 6, "press": "BindLeftKey0"}, {"frame": 8, "key": "J", "down": true}, {"frame": 9, "key": "J", "down": false},
      {"frame": 10, "press": "BindFire2Key0"}, {"frame": 12, "key": "Z", "down": true}, {"frame": 13, "key": "Z", "down": false},
      {"frame": 15, "press": "BindFireKey0"}, {"frame": 17, "key": "Escape", "down": true},
      {"frame": 18, "key": "Escape", "down": false}])");
  EXPECT_EQ(bound["settings"]["bind.Horizontal-.0"], level(j));
  EXPECT_EQ(bound["settings"]["bind.Fire2.0"], level(z));
  EXPECT_EQ(bound["settings"]["bind.Fire1.1"], level(x));
  EXPECT_FALSE(bound["settings"].contains("bind.Fire1.0"));
  EXPECT_EQ(component(bound, "BindLeftKey0Label", "Text")["text"], "J");
  EXPECT_EQ(component(bound, "BindFire2Key0Label", "Text")["text"], "Z");
  EXPECT_EQ(component(bound, "BindFireKey1Label", "Text")["text"], "X");
  ASSERT_EQ(bound["toasts"].size(), 1u);
  EXPECT_EQ(bound["toasts"][0]["text"], "Z was bound to FIRE: FIRE now has X");
  EXPECT_TRUE(has(bound, "OptionsCanvas")) << "the Escape cancelled the key, not the screen";
  EXPECT_EQ(component(bound, "BindPrompt", "Text")["text"], "press a key for FIRE, Escape to cancel");
  EXPECT_EQ(active(bound, "BindPrompt"), false);
  EXPECT_EQ(active(bound, "OptionsControlsPage"), true);

  auto laneAfter = [&](const char* key) {
    Json played = run({"--scene", "GameScreen", "--frames", "170"}, std::string(R"([{"frame": 150, "key": ")") + key +
                                                                        R"(", "down": true},
                                      {"frame": 153, "key": ")" + key + R"(", "down": false}])");
    return component(played, "GameController", "ZibGameController")["currentLane"];
  };
  EXPECT_EQ(laneAfter("J"), 1);
  EXPECT_EQ(laneAfter("Left"), 2);

  Json reset = run({"--frames", "10"}, "[" + open + R"(, {"frame": 6, "press": "ButtonControlsReset"}])");
  for (const auto& [key, value] : reset["settings"].items()) EXPECT_NE(key.rfind("bind.", 0), 0u) << key;
  EXPECT_EQ(component(reset, "BindLeftKey0Label", "Text")["text"], "LEFT");
  EXPECT_EQ(laneAfter("Left"), 1);
}

// The controls page's way out is its DONE button: Escape goes back to the first page, focus on CONTROLS,
// and only the next Escape closes the screen; a key awaited when the page is left is awaited no more.
TEST_F(OptionsScreenTest, EscapeOnTheControlsPageGoesBackToTheFirstPage) {
  const std::string steps = R"([{"frame": 2, "press": "ButtonOptions"}, {"frame": 4, "press": "ButtonOptionsControls"},
      {"frame": 6, "key": "Escape", "down": true}, {"frame": 7, "key": "Escape", "down": false}])";
  Json back = run({"--frames", "10"}, steps);
  ASSERT_TRUE(has(back, "OptionsCanvas"));
  EXPECT_EQ(active(back, "OptionsMain"), true);
  EXPECT_EQ(active(back, "OptionsControlsPage"), false);
  Json again = run({"--frames", "14"}, steps.substr(0, steps.size() - 1) + R"(,
      {"frame": 9, "button": "Submit", "down": true}, {"frame": 10, "button": "Submit", "down": false}])");
  EXPECT_EQ(active(again, "OptionsControlsPage"), true) << "Submit on CONTROLS";
  Json closed = run({"--frames", "12"}, steps.substr(0, steps.size() - 1) + R"(,
      {"frame": 9, "key": "Escape", "down": true}, {"frame": 10, "key": "Escape", "down": false}])");
  EXPECT_FALSE(has(closed, "OptionsCanvas"));

  // Left by DONE while a key was awaited, the page awaits nothing more: the next Escape closes the screen.
  Json left = run({"--frames", "16"}, R"([{"frame": 2, "press": "ButtonOptions"},
      {"frame": 4, "press": "ButtonOptionsControls"}, {"frame": 6, "press": "BindLeftKey0"},
      {"frame": 8, "press": "ButtonControlsDone"}, {"frame": 10, "key": "Escape", "down": true},
      {"frame": 11, "key": "Escape", "down": false}])");
  EXPECT_FALSE(has(left, "OptionsCanvas"));
  EXPECT_FALSE(left["settings"].contains("bind.Horizontal-.0"));
}

// The desktop switches: the display ones keep their values under the window's own keys (the stand-in
// without a window), the window size steps through its presets, and advertisements off last to the next
// start, where the game finds none ready and its banner is refused. On a phone the switches do not show.
TEST_F(OptionsScreenTest, DesktopSwitchesStoreWhatTheWindowAndTheAdvertisementsUse) {
  Json switched = run({"--frames", "12"}, R"([{"frame": 2, "press": "ButtonOptions"},
      {"frame": 4, "press": "SwitchAdverts"}, {"frame": 5, "press": "SwitchFullscreen"},
      {"frame": 6, "press": "SwitchVsync"}, {"frame": 7, "press": "SwitchWindowSize"},
      {"frame": 8, "press": "SwitchWindowSize"}, {"frame": 9, "press": "SwitchStatistics"}])");
  const Json& settings = switched["settings"];
  EXPECT_EQ(settings["simulatedAds"], level(0));
  EXPECT_EQ(settings["desktop.fullscreen"], level(1));
  EXPECT_EQ(settings["desktop.vsync"], level(0));
  EXPECT_EQ(settings["desktop.windowWidth"], level(1920));
  EXPECT_EQ(settings["desktop.windowHeight"], level(1080));
  EXPECT_EQ(settings["desktop.statistics"], level(1));
  EXPECT_EQ(component(switched, "SwitchAdvertsLabel", "Text")["text"], "ADVERTS: OFF");
  EXPECT_EQ(component(switched, "SwitchVsyncLabel", "Text")["text"], "VSYNC: OFF");
  EXPECT_EQ(component(switched, "SwitchWindowSizeLabel", "Text")["text"], "WINDOW 1920x1080");

  Json played = run({"--scene", "GameScreen", "--frames", "60"}, "[]");
  EXPECT_EQ(played["ads"]["banner"]["visible"], false);
  EXPECT_EQ(played["ads"]["requests"].back()["detail"], "refused: advertisements are off");
  Json again =
      run({"--frames", "8"}, R"([{"frame": 2, "press": "ButtonOptions"}, {"frame": 4, "press": "SwitchAdverts"}])");
  EXPECT_EQ(again["settings"]["simulatedAds"], level(1));
  EXPECT_EQ(run({"--scene", "GameScreen", "--frames", "60"}, "[]")["ads"]["banner"]["visible"], true);

  Json phone = run({"--platform", "android", "--frames", "6"}, R"([{"frame": 2, "press": "ButtonOptions"}])");
  for (const char* name :
       {"SwitchAdverts", "SwitchFullscreen", "SwitchVsync", "SwitchWindowSize", "SwitchStatistics"}) {
    EXPECT_EQ(active(phone, name), false) << name;
  }
  EXPECT_EQ(active(phone, "ToggleOptionsTips"), true);
}
