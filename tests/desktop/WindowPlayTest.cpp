#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DesktopSupport.hpp"
#include "TestScenes.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"

// The game in a window on a virtual X server, played with real key events (xdotool, through XTest): the
// game stands still behind a full-screen advertisement, and taps of 10 ms, shorter than a frame, are not
// lost.
namespace {

using desktoptest::Child;
using desktoptest::Json;

Json readJson(const std::string& path) {
  std::ifstream file(path);
  return Json::parse(file, nullptr, false);
}

class WindowPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktoptest::VirtualDisplay::available()) GTEST_SKIP() << "xvfb-run (package xvfb) is not installed";
    if (!desktoptest::executableOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    display_ = std::make_unique<desktoptest::VirtualDisplay>(screen());
    ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    desktoptest::writeScenes(data());
  }

  // Tall enough for the phone upright.
  virtual std::string screen() const { return "1600x1400x24"; }
  std::filesystem::path data() const { return folder_.path() / "data"; }
  std::map<std::string, std::string> environment() const {
    auto environment = desktoptest::childEnvironment(folder_.file("state"));
    environment["DISPLAY"] = display_->name();
    return environment;
  }
  std::unique_ptr<Child> start(const std::string& dataDir, std::vector<std::string> arguments) const {
    std::vector<std::string> argv{LANEFIRE_EXE, "--data", dataDir, "--settings", folder_.file("settings.sqlite3"),
                                  "--verbose"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<Child>(argv, environment());
  }
  int xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Child tool(arguments, environment());
    return tool.wait();
  }
  // Focuses the game's window once its first frame is drawn.
  void focus(Child& game) {
    ASSERT_TRUE(game.waitForOutput("First frame drawn")) << game.output();
    Child search({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Lanefire$"}, environment());
    search.wait();
    std::istringstream lines(search.output());
    std::getline(lines, window_);
    ASSERT_FALSE(window_.empty()) << search.output();
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window_}), 0);
  }
  // A click at a point of the interface's reference frame (1280 × 720, origin bottom left) in a window of
  // that size.
  int click(float x, float y, int width = 1280, int height = 720) const {
    const int atX = static_cast<int>(x * static_cast<float>(width) / 1280.0f);
    const int atY = static_cast<int>((720.0f - y) * static_cast<float>(height) / 720.0f);
    return xdotool({"mousemove", "--window", window_, std::to_string(atX), std::to_string(atY), "click", "1"});
  }
  // Taps of `key`, each held 10 ms, `gap` seconds apart (xdotool's own delay after a key event, 12 ms, is
  // turned off).
  int taps(const std::string& key, int count, const char* gap) const {
    std::vector<std::string> chain;
    for (int i = 0; i < count; ++i) {
      chain.insert(chain.end(),
                   {"keydown", "--delay", "0", key, "sleep", "0.01", "keyup", "--delay", "0", key, "sleep", gap});
    }
    return xdotool(chain);
  }
  // F3 twice: once the game logs it, everything sent before has had its frame.
  void settle(Child& game, int times) const {
    ASSERT_EQ(xdotool({"key", "--delay", "50", "F3", "F3"}), 0);
    ASSERT_TRUE(game.waitForOutput("Debug drawing off", times)) << game.output();
  }
  // Lets the game settle `times`, ends it as a terminal's Ctrl+C would and reads the state dump it wrote.
  void stopAndRead(Child& game, int times, const std::string& dump, Json& state) const {
    settle(game, times);
    game.signal(SIGTERM);
    ASSERT_EQ(game.wait(), 0) << game.output();
    state = readJson(dump);
    ASSERT_FALSE(state.is_discarded()) << "the state dump is not JSON";
  }

  // The shipped data with the game scene starting at once, from the middle of its five lanes.
  std::filesystem::path shippedWithoutStartDelay() const {
    const std::filesystem::path shipped = folder_.path() / "shipped";
    std::filesystem::copy(LANEFIRE_DATA_DIR, shipped, std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = shipped / "scenes" / "GameScreen.json";
    Json game = readJson(scene.string());
    for (Json& object : game["objects"]) {
      for (Json& component : object["components"]) {
        if (component["type"] == "ZibGameController") component["startDelay"] = 0;
      }
    }
    desktoptest::writeFile(scene, game.dump());
    return shipped;
  }

  desktoptest::TempFolder folder_{"windowplay"};
  std::unique_ptr<desktoptest::VirtualDisplay> display_;
  std::string window_;
};

// The menu script's "Soon" asks for an interstitial (and posts a toast). The player looks at it for a while,
// skips it, and quits: the game's clock did not run while it was up, and the recording replays headless to
// the same state.
TEST_F(WindowPlayTest, TheGameStandsStillBehindAnAdvertisementAndTheRecordingReplays) {
  const std::string recording = folder_.file("played.json");
  const std::string windowDump = folder_.file("window.json");
  auto game =
      start(data().string(), {"--scene", "Script", "--seed", "5", "--record", recording, "--dump-state", windowDump});
  focus(*game);
  ASSERT_EQ(xdotool({"key", "--delay", "50", "Tab", "Return"}), 0);
  settle(*game, 1);
  // Half a second of the window's frames with the advertisement up.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(xdotool({"key", "Escape"}), 0);
  Json played;
  ASSERT_NO_FATAL_FAILURE(stopAndRead(*game, 2, windowDump, played));
  // The skip is the result of the game's frame right after the one that asked for the advertisement.
  std::optional<std::int64_t> shown;
  std::optional<std::int64_t> skipped;
  for (const Json& request : played["ads"]["requests"]) {
    if (request["operation"] == "show" && request["placement"] == "video") shown = request["frame"].get<std::int64_t>();
    if (request["operation"] == "result" && request["detail"] == "Skipped")
      skipped = request["frame"].get<std::int64_t>();
  }
  ASSERT_TRUE(shown && skipped) << played["ads"].dump(2);
  EXPECT_EQ(*skipped, *shown + 1) << played["ads"].dump(2);

  const std::string replayDump = folder_.file("replay.json");
  Child headless({LANEFIRE_EXE, "--headless", "--data", data().string(), "--settings", folder_.file("replay.sqlite3"),
                  "--scene", "Script", "--seed", "5", "--frames", std::to_string(played["frame"].get<std::int64_t>()),
                  "--input", recording, "--dump-state", replayDump},
                 environment());
  ASSERT_EQ(headless.wait(), 0) << headless.output();
  Json replayed = readJson(replayDump);
  ASSERT_FALSE(replayed.is_discarded());
  for (const char* part : {"scene", "frame", "time", "objects", "selected", "settings", "toasts", "ads", "quit"}) {
    EXPECT_EQ(played[part], replayed[part]) << part;
  }
}

// A column of five buttons: taps of Down and Up move the focus one button each, a tap of Return presses it.
TEST_F(WindowPlayTest, ShortTapsMoveTheMenuFocusAndPressTheFocusedButton) {
  Json buttons = Json::array();
  for (int i = 0; i < 5; ++i) {
    const std::string name = "B" + std::to_string(i);
    buttons.push_back(desktoptest::button(name, "#19cc33", {0, 240 - 120 * i}, "Press" + name, name));
  }
  Json column{{"objects", Json::array({desktoptest::camera({0, 1, -10}, {0, 0, 0}, "#1a1a4d"),
                                       {{"name", "Canvas"},
                                        {"components", Json::array({{{"type", "Canvas"}}})},
                                        {"children", buttons}}})}};
  desktoptest::writeFile(data() / "scenes" / "Column.json", column.dump());
  desktoptest::writeFile(data() / "scenes.json", R"({"scenes": ["Column"]})");
  const std::string dump = folder_.file("state.json");
  auto game = start(data().string(), {"--dump-state", dump});
  focus(*game);
  ASSERT_EQ(xdotool({"key", "Tab"}), 0);
  ASSERT_EQ(taps("Down", 4, "0.15"), 0);
  ASSERT_EQ(taps("Up", 2, "0.15"), 0);
  ASSERT_EQ(taps("Return", 1, "0.15"), 0);
  Json state;
  ASSERT_NO_FATAL_FAILURE(stopAndRead(*game, 1, dump, state));
  EXPECT_NE(game->output().find("SendMessage PressB2 has no receiver! (object \"B2\")"), std::string::npos)
      << game->output();
  EXPECT_EQ(state["selected"], "B2");
  EXPECT_EQ(state["log"]["error"], 1) << "one press";
}

// The shipped game scene on eight lanes from the leftmost, with no start delay: seven taps of Right, three of
// Left (each lane change needs every tap: no step is clamped) and two of Space.
TEST_F(WindowPlayTest, ShortTapsChangeLanesAndShoot) {
  const std::filesystem::path shipped = folder_.path() / "shipped";
  std::filesystem::copy(LANEFIRE_DATA_DIR, shipped, std::filesystem::copy_options::recursive);
  const std::filesystem::path scene = shipped / "scenes" / "GameScreen.json";
  Json game = readJson(scene.string());
  ASSERT_FALSE(game.is_discarded());
  bool patched = false;
  for (Json& object : game["objects"]) {
    for (Json& component : object["components"]) {
      if (component["type"] != "ZibGameController") continue;
      component["lanePositions"] = {-7, -5, -3, -1, 1, 3, 5, 7};
      component["currentLane"] = 0;
      component["startDelay"] = 0;
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  desktoptest::writeFile(scene, game.dump());

  const std::string dump = folder_.file("state.json");
  auto window = start(shipped.string(), {"--scene", "GameScreen", "--seed", "3", "--dump-state", dump});
  focus(*window);
  ASSERT_EQ(taps("Right", 7, "0.25"), 0);
  ASSERT_EQ(taps("Left", 3, "0.25"), 0);
  ASSERT_EQ(taps("space", 2, "0.25"), 0);
  Json state;
  ASSERT_NO_FATAL_FAILURE(stopAndRead(*window, 1, dump, state));
  std::int64_t lane = -1;
  bool over = true;
  for (const Json& object : state["objects"]) {
    for (const Json& component : object["components"]) {
      if (component["type"] != "ZibGameController") continue;
      lane = component["currentLane"].get<std::int64_t>();
      over = component["isGameOver"].get<bool>();
    }
  }
  EXPECT_FALSE(over) << "the run ended before the taps";
  EXPECT_EQ(lane, 4);
  int shots = 0;
  for (const Json& play : state["sounds"]["plays"]) shots += play["clip"] == "shot" ? 1 : 0;
  EXPECT_EQ(shots, 2);
}

}  // namespace

namespace {

std::optional<Json> componentOf(const Json& state, const std::string& object, const std::string& type) {
  for (const Json& candidate : state["objects"]) {
    if (candidate["name"] != object) continue;
    for (const Json& component : candidate["components"]) {
      if (component["type"] == type) return component;
    }
  }
  return std::nullopt;
}

// Where the shipped screens put the controls this test presses, in the reference frame.
constexpr float kOptionsX = 130, kOptionsY = 58;     // the menu's OPTIONS, bottom left
constexpr float kControlsX = 375, kControlsY = 120;  // the options screen's CONTROLS
constexpr float kLeftKeyX = 450, kLeftKeyY = 558;    // LEFT's first key on the controls page
constexpr float kPlayX = 640, kPlayY = 345;          // the menu's PLAY

// The player rebinds LEFT to J on the options screen with the mouse and a real J, goes back with Escape
// twice, starts a game and changes lanes with J, while Left no longer moves. The binding is stored.
TEST_F(WindowPlayTest, LeftReboundToJOnTheOptionsScreenChangesLanes) {
  const std::filesystem::path shipped = shippedWithoutStartDelay();
  const std::string dump = folder_.file("state.json");
  auto game = start(shipped.string(), {"--seed", "3", "--dump-state", dump});
  focus(*game);
  int settled = 0;
  ASSERT_EQ(click(kOptionsX, kOptionsY), 0);
  settle(*game, ++settled);
  ASSERT_EQ(click(kControlsX, kControlsY), 0);
  settle(*game, ++settled);
  ASSERT_EQ(click(kLeftKeyX, kLeftKeyY), 0);
  settle(*game, ++settled);
  ASSERT_EQ(taps("j", 1, "0.1"), 0);
  ASSERT_EQ(taps("Escape", 2, "0.25"), 0);
  settle(*game, ++settled);
  ASSERT_EQ(click(kPlayX, kPlayY), 0);
  settle(*game, ++settled);
  ASSERT_EQ(taps("j", 1, "0.3"), 0);
  ASSERT_EQ(taps("Left", 1, "0.3"), 0);
  settle(*game, ++settled);
  game->signal(SIGTERM);
  ASSERT_EQ(game->wait(), 0) << game->output();

  Json state = readJson(dump);
  ASSERT_FALSE(state.is_discarded());
  EXPECT_EQ(state["scene"], "GameScreen");
  EXPECT_EQ(state["settings"]["bind.Horizontal-.0"]["value"], 9) << "J's place among the keys";
  std::optional<Json> controller = componentOf(state, "GameController", "ZibGameController");
  ASSERT_TRUE(controller);
  EXPECT_EQ((*controller)["currentLane"], 1) << "J moved one lane left, Left did not";
  EXPECT_EQ((*controller)["isGameOver"], false);
}

// The options screen over the menu and its controls page, in a landscape window and a phone upright, as the
// game's own screenshot draws them: the window has the asked size and the panel shows between its rows.
TEST_F(WindowPlayTest, TheOptionsScreenShowsInALandscapeWindowAndAPhoneUpright) {
  struct Size {
    int width;
    int height;
  };
  for (Size size : {Size{1280, 720}, Size{720, 1280}}) {
    for (bool controls : {false, true}) {
      const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
      SCOPED_TRACE(name + (controls ? " controls" : ""));
      const std::string settings = folder_.file("settings-" + name + ".sqlite3");
      {
        platform::Log log;
        platform::SettingsStore store(settings, log);
        store.setInt("desktop.windowWidth", size.width);
        store.setInt("desktop.windowHeight", size.height);
      }
      const std::string shot = folder_.file("options-" + name + (controls ? "-controls" : "") + ".png");
      auto game =
          std::make_unique<Child>(std::vector<std::string>{LANEFIRE_EXE, "--data", LANEFIRE_DATA_DIR, "--settings",
                                                           settings, "--verbose", "--screenshot", shot},
                                  environment());
      focus(*game);
      ASSERT_EQ(click(kOptionsX, kOptionsY, size.width, size.height), 0);
      if (controls) {
        ASSERT_EQ(click(kControlsX, kControlsY, size.width, size.height), 0);
      }
      settle(*game, 1);
      game->signal(SIGTERM);
      ASSERT_EQ(game->wait(), 0) << game->output();
      std::optional<desktoptest::Picture> picture = desktoptest::Picture::read(shot);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width, size.width);
      EXPECT_EQ(picture->height, size.height);
      // Above CONTROLS and BACK on the first page, below the last binding row on the other: the panel.
      const float y = controls ? 135 : 184;
      const auto panel = picture->at(640 * size.width / 1280, static_cast<int>((720 - y) * size.height / 720.0f));
      EXPECT_EQ(panel.r, 0x1d) << panel;
      EXPECT_EQ(panel.g, 0x25) << panel;
      EXPECT_EQ(panel.b, 0x40) << panel;
    }
  }
}

}  // namespace

namespace {

// The options screen's WINDOW and VSYNC reach the window at once, and the window opens with them next time.
TEST_F(WindowPlayTest, TheDisplaySwitchesReachTheWindowAtOnce) {
  const std::string dump = folder_.file("state.json");
  const std::string shot = folder_.file("resized.png");
  auto game = start(LANEFIRE_DATA_DIR, {"--dump-state", dump, "--screenshot", shot});
  focus(*game);
  ASSERT_EQ(click(130, 58), 0);         // OPTIONS
  ASSERT_EQ(click(640 + 265, 320), 0);  // VSYNC
  ASSERT_EQ(click(640 - 265, 245), 0);  // WINDOW
  ASSERT_TRUE(game->waitForOutput("Window resized to 1600x900")) << game->output();
  EXPECT_TRUE(game->waitForOutput("Vsync off")) << game->output();
  game->signal(SIGTERM);
  ASSERT_EQ(game->wait(), 0) << game->output();
  std::optional<desktoptest::Picture> picture = desktoptest::Picture::read(shot);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1600);
  EXPECT_EQ(picture->height, 900);
  Json state = readJson(dump);
  EXPECT_EQ(state["settings"]["desktop.windowWidth"]["value"], 1600);
  EXPECT_EQ(state["settings"]["desktop.vsync"]["value"], 0);

  auto again = start(LANEFIRE_DATA_DIR, {});
  ASSERT_TRUE(again->waitForOutput("First frame drawn")) << again->output();
  EXPECT_NE(again->output().find("(1600x900, "), std::string::npos) << again->output();
  EXPECT_NE(again->output().find("vsync off)"), std::string::npos) << again->output();
  again->signal(SIGTERM);
  EXPECT_EQ(again->wait(), 0);
}

}  // namespace
