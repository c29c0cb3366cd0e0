#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "DesktopSupport.hpp"
#include "TestScenes.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"

// The real game in a window on a virtual X server of each test's own: what it draws (read back from
// --screenshot), what keys sent with xdotool do, how it ends, what it remembers.
namespace {

using desktoptest::Child;
using desktoptest::Picture;

bool near(const Picture::Rgb& a, const Picture::Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
bool dominates(const Picture::Rgb& c, char channel) {
  switch (channel) {
    case 'r':
      return c.r > 150 && c.g < 70 && c.b < 70;
    case 'g':
      return c.g > c.r + 60 && c.g > c.b + 60;
    case 'b':
      return c.b > 150 && c.r < 70 && c.g < 70;
    case 'y':
      return c.r > 150 && c.g > 150 && c.b < 70;
    default:
      return false;
  }
}
bool whitish(const Picture::Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

std::vector<std::string> settingsKeys(const std::string& path) {
  platform::Log log;
  platform::SettingsStore store(path, log);
  std::vector<std::string> keys;
  for (const auto& entry : store.entries()) keys.push_back(entry.key);
  return keys;
}

int storedInt(const std::string& path, const char* key) {
  platform::Log log;
  platform::SettingsStore store(path, log);
  return store.getInt(key, -1);
}

class DesktopGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktoptest::VirtualDisplay::available()) GTEST_SKIP() << "xvfb-run (package xvfb) is not installed";
    display_ = std::make_unique<desktoptest::VirtualDisplay>();
    ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    desktoptest::writeScenes(data());
    // The pointer starts in the middle of the screen, over the window; it waits in the corner instead, so
    // no button shows the pointer's look unless a test puts the pointer there.
    ASSERT_EQ(xdotool({"mousemove", "--sync", "0", "0"}), 0);
  }

  std::filesystem::path data() const { return folder_.path() / "data"; }
  std::string settings() const { return folder_.file("settings.sqlite3"); }
  std::map<std::string, std::string> environment() const {
    auto environment = desktoptest::childEnvironment(folder_.file("state"));
    environment["DISPLAY"] = display_->name();
    return environment;
  }
  std::unique_ptr<Child> start(std::vector<std::string> arguments,
                               std::optional<std::map<std::string, std::string>> env = {}) const {
    std::vector<std::string> argv{LANEFIRE_EXE, "--data", data().string(), "--settings", settings()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<Child>(argv, env.value_or(environment()));
  }
  // Runs the game to its end; the output goes into `output`.
  int run(std::vector<std::string> arguments, std::string& output) const {
    auto child = start(std::move(arguments));
    int status = child->wait();
    output = child->output();
    return status;
  }
  std::optional<Picture> screenshot(std::vector<std::string> arguments, const std::string& name) {
    std::string path = folder_.file(name);
    arguments.insert(arguments.end(), {"--screenshot", path});
    std::string output;
    int status = run(arguments, output);
    EXPECT_EQ(status, 0) << output;
    std::optional<Picture> picture = Picture::read(path);
    EXPECT_TRUE(picture.has_value()) << "no readable screenshot at " << path << "\n" << output;
    return picture;
  }
  // xdotool on our display with an argument vector; its exit status.
  int xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Child tool(arguments, environment());
    return tool.wait();
  }
  std::string windowId() const {
    Child search({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Lanefire$"}, environment());
    search.wait();
    std::istringstream lines(search.output());
    std::string id;
    std::getline(lines, id);
    return id;
  }

  desktoptest::TempFolder folder_{"desktop"};
  std::unique_ptr<desktoptest::VirtualDisplay> display_;
};

// ---- What the window shows.

TEST_F(DesktopGameTest, TheMenuShowsItsTitleButtonsFillAndRichTextWhereTheLayoutPutsThem) {
  std::optional<Picture> shot = screenshot({"--frames", "5"}, "menu.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1280);
  ASSERT_EQ(shot->height, 720);
  // Image rows run from the top; the reference frame's y from the bottom: row = 720 - y.
  EXPECT_TRUE(near(shot->at(10, 710), desktoptest::Colours::kMenuClear, 3)) << shot->at(10, 710);
  // Play is centred on (640, 360), 320 × 100; sample beside its label.
  EXPECT_TRUE(near(shot->at(510, 360), desktoptest::Colours::kPlay, 3)) << shot->at(510, 360);
  // Quit sits 140 lower.
  EXPECT_TRUE(near(shot->at(510, 500), desktoptest::Colours::kQuit, 3)) << shot->at(510, 500);
  // The labels are drawn: dark letters inside each button.
  auto dark = [](const Picture::Rgb& c) { return c.r < 60 && c.g < 60 && c.b < 60; };
  EXPECT_GT(shot->count(560, 330, 720, 390, dark), 300);
  // The progress bar (340..940 along x, 100..130 up) is filled halfway from the left.
  EXPECT_TRUE(near(shot->at(400, 605), desktoptest::Colours::kProgress, 3)) << shot->at(400, 605);
  EXPECT_TRUE(near(shot->at(880, 605), desktoptest::Colours::kMenuClear, 3)) << shot->at(880, 605);
  // The title: many white pixels in its box at the top, but not a white box.
  int white = shot->count(190, 40, 1090, 180, whitish);
  EXPECT_GT(white, 3000);
  EXPECT_LT(white, 900 * 140 / 2);
  // The rich text: white "Bold and", orange "orange" at the lower left.
  auto orange = [](const Picture::Rgb& c) { return c.r > 200 && c.g > 90 && c.g < 160 && c.b < 60; };
  EXPECT_GT(shot->count(40, 630, 640, 700, whitish), 200);
  EXPECT_GT(shot->count(40, 630, 640, 700, orange), 100);
}

TEST_F(DesktopGameTest, TheGameSceneShowsTheLanesShapesTintLabelAndHudFromTheMainCamera) {
  std::optional<Picture> shot = screenshot({"--frames", "5", "--scene", "Game"}, "game.png");
  ASSERT_TRUE(shot);
  // The camera looks straight down from 10 units: world x runs right, world z up the screen, and the lanes
  // at x = -3, 0, 3 fall on columns 452, 640 and 828.
  EXPECT_TRUE(dominates(shot->at(452, 360), 'r')) << shot->at(452, 360);
  // The inactive white box over the middle lane is not drawn.
  EXPECT_TRUE(dominates(shot->at(640, 360), 'b')) << shot->at(640, 360);
  EXPECT_TRUE(dominates(shot->at(828, 360), 'y')) << shot->at(828, 360);
  // Between the lanes: the grey ground, lit.
  Picture::Rgb ground = shot->at(546, 360);
  EXPECT_TRUE(ground.r > 80 && std::abs(ground.r - ground.g) < 6 && std::abs(ground.g - ground.b) < 6) << ground;
  // The white sphere at (-6, 1, -3) shows in its model tint, blue.
  EXPECT_GT(shot->count(180, 500, 300, 600, [](const Picture::Rgb& c) { return dominates(c, 'b'); }), 2000);
  // The cylinder at (-6, 0.5, 3), seen from above: its magenta top.
  auto magenta = [](const Picture::Rgb& c) { return c.r > 150 && c.b > 150 && c.g < 60; };
  EXPECT_GT(shot->count(180, 110, 270, 195, magenta), 1500);
  // The capsules at x = 6 are green.
  EXPECT_GT(shot->count(1050, 330, 1120, 500, [](const Picture::Rgb& c) { return dominates(c, 'g'); }), 800);
  // The world-space label "+100" at (6, 0.2, 3), around column 1014, row 173.
  EXPECT_GT(shot->count(850, 100, 1200, 240, whitish), 1500);
  // The pause button, 120 × 120 at 20 from the top right corner, over everything.
  EXPECT_TRUE(near(shot->at(1200, 80), desktoptest::Colours::kPause, 3)) << shot->at(1200, 80);
  // The white strip at the bottom centre, moved 300 to the right and tinted green by its clip; where it
  // was placed the blue lane shows.
  EXPECT_TRUE(near(shot->at(940, 660), Picture::Rgb{0, 255, 0}, 3)) << shot->at(940, 660);
  EXPECT_TRUE(dominates(shot->at(640, 660), 'b')) << shot->at(640, 660);
}

// The window opens centred on the 1600 × 900 screen: a point of the 1280 × 720 window, on the screen.
std::vector<std::string> onScreen(int x, int y) { return {std::to_string(160 + x), std::to_string(90 + y)}; }

TEST_F(DesktopGameTest, ButtonsShowTheHoverPressedAndFocusLooks) {
  auto moveTo = [&](int x, int y) {
    std::vector<std::string> move{"mousemove", "--sync"};
    for (const auto& coordinate : onScreen(x, y)) move.push_back(coordinate);
    return xdotool(move);
  };
  // The pointer over Play, and the keyboard focus given to it with Tab. F3 twice changes nothing on the
  // screen, and its log line tells that the keys before it have been read; they get their frame before the
  // game stops.
  const std::string hoverShot = folder_.file("hover.png");
  {
    auto game = start({"--verbose", "--screenshot", hoverShot});
    ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
    ASSERT_EQ(xdotool({"windowfocus", "--sync", windowId()}), 0);
    ASSERT_EQ(moveTo(510, 360), 0);
    ASSERT_EQ(xdotool({"key", "--delay", "50", "Tab", "F3", "F3"}), 0);
    ASSERT_TRUE(game->waitForOutput("Debug drawing off")) << game->output();
    game->signal(SIGTERM);
    ASSERT_EQ(game->wait(), 0) << game->output();
  }
  std::optional<Picture> hover = Picture::read(hoverShot);
  ASSERT_TRUE(hover);
  // Brighter than its own colour: a fifth of the way to white.
  EXPECT_TRUE(near(hover->at(510, 360), Picture::Rgb{71, 214, 92}, 3)) << hover->at(510, 360);
  // The focus ring just outside Play's rect (480..800 × 310..410), not around Quit.
  auto ring = [](const Picture::Rgb& c) { return c.r > 230 && c.g > 190 && c.g < 230 && c.b < 80; };
  EXPECT_GT(hover->count(470, 300, 480, 420, ring), 300);
  EXPECT_EQ(hover->count(470, 440, 480, 560, ring), 0);
  EXPECT_TRUE(near(hover->at(510, 500), desktoptest::Colours::kQuit, 3)) << hover->at(510, 500);

  // The left button held down on Quit: darker. The press itself reaches Quit's button.
  const std::string pressShot = folder_.file("pressed.png");
  {
    auto game = start({"--verbose", "--screenshot", pressShot});
    ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
    ASSERT_EQ(moveTo(510, 500), 0);
    ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
    ASSERT_TRUE(game->waitForOutput("SendMessage Leave has no receiver! (object \"Quit\")")) << game->output();
    game->signal(SIGTERM);
    ASSERT_EQ(game->wait(), 0) << game->output();
    xdotool({"mouseup", "1"});
  }
  std::optional<Picture> pressed = Picture::read(pressShot);
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(near(pressed->at(510, 500), Picture::Rgb{147, 18, 18}, 3)) << pressed->at(510, 500);
  EXPECT_TRUE(near(pressed->at(510, 360), desktoptest::Colours::kPlay, 3)) << pressed->at(510, 360);
}

// ---- Input through the window.

TEST_F(DesktopGameTest, KeysSentToTheWindowReachTheInputMapAndPressTheFocusedButton) {
  std::string recording = folder_.file("played.json");
  std::string dump = folder_.file("state.json");
  auto game = start({"--verbose", "--record", recording, "--dump-state", dump});
  ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
  std::string window = windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(xdotool({"windowfocus", "--sync", window}), 0);
  // Tab gives Play the focus; Return is the input map's Submit, which presses it. Its message has no
  // receiver in this scene, so the press shows as the dispatch error.
  ASSERT_EQ(xdotool({"key", "--delay", "100", "Tab", "Return"}), 0);
  EXPECT_TRUE(game->waitForOutput("SendMessage Launch has no receiver! (object \"Play\")")) << game->output();
  // Down moves the focus to Quit through the "Vertical" axis; Return presses it.
  ASSERT_EQ(xdotool({"key", "--delay", "100", "Down", "Return"}), 0);
  EXPECT_TRUE(game->waitForOutput("SendMessage Leave has no receiver! (object \"Quit\")")) << game->output();
  game->signal(SIGTERM);
  EXPECT_EQ(game->wait(), 0) << game->output();

  // The recording holds the keys as they reached the game, in the form the headless runner replays.
  std::ifstream file(recording);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char* key : {"\"key\":\"Tab\"", "\"key\":\"Return\"", "\"key\":\"Down\""}) {
    EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
  }
  // The state dump, as the headless runner writes it: the focus ended on Quit, and both errors are counted.
  std::ifstream dumpFile(dump);
  nlohmann::json state = nlohmann::json::parse(dumpFile, nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << "the state dump is not JSON";
  EXPECT_EQ(state["selected"], "Quit");
  EXPECT_EQ(state["scene"], "Menu");
  EXPECT_EQ(state["log"]["error"], 2);
}

TEST_F(DesktopGameTest, AnInputTimelineIsForTheHeadlessRunner) {
  std::string output;
  EXPECT_EQ(run({"--input", folder_.file("timeline.json"), "--frames", "1"}, output), 2);
  EXPECT_NE(output.find("--input replays a timeline in the headless runner"), std::string::npos) << output;
}

// A game played in the window and recorded replays headless, with the same seed, to the same state: the
// same objects where they were, the same settings, sounds, toasts and advertising.
TEST_F(DesktopGameTest, AGameRecordedInTheWindowReplaysHeadlessToTheSameState) {
  std::string recording = folder_.file("played.json");
  std::string windowDump = folder_.file("window.json");
  std::vector<std::string> game{"--data", LANEFIRE_DATA_DIR, "--scene", "GameScreen", "--seed", "9", "--frames", "300"};
  std::vector<std::string> played{LANEFIRE_EXE, "--settings", settings(), "--verbose", "--record", recording,
                                  "--dump-state", windowDump};
  played.insert(played.end(), game.begin(), game.end());
  Child window(played, environment());
  ASSERT_TRUE(window.waitForOutput("First frame drawn")) << window.output();
  std::string id = windowId();
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(xdotool({"windowfocus", "--sync", id}), 0);
  // Two lanes to the right, a few shots, back one lane and a spread shot, while enemies come down.
  ASSERT_EQ(xdotool({"key", "--delay", "150", "Right", "Right", "space", "space", "Left", "x", "space"}), 0);
  ASSERT_EQ(window.wait(), 0) << window.output();
  std::ifstream recorded(recording);
  std::string timeline((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
  for (const char* key : {"\"key\":\"Right\"", "\"key\":\"Space\"", "\"key\":\"X\""}) {
    EXPECT_NE(timeline.find(key), std::string::npos) << key << " was not recorded";
  }

  std::string replayDump = folder_.file("replay.json");
  std::vector<std::string> replay{LANEFIRE_EXE, "--headless", "--settings", folder_.file("replay.sqlite3"),
                                  "--input", recording, "--dump-state", replayDump};
  replay.insert(replay.end(), game.begin(), game.end());
  Child headless(replay, environment());
  ASSERT_EQ(headless.wait(), 0) << headless.output();

  auto read = [](const std::string& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file, nullptr, false);
  };
  nlohmann::json played_ = read(windowDump);
  nlohmann::json replayed = read(replayDump);
  ASSERT_FALSE(played_.is_discarded() || replayed.is_discarded());
  // The window's log has lines of its own (the first frame drawn, the peak memory); the game's state does not
  // differ.
  for (const char* part : {"scene", "frame", "time", "timeScale", "objects", "selected", "settings", "toasts",
                           "sounds", "ads", "opened", "quit"}) {
    EXPECT_EQ(played_[part], replayed[part]) << part;
  }
  EXPECT_GT(played_["sounds"]["count"].get<int>(), 0) << "the shots were heard and listed";
}

// The bot plays in the window as it does headless: on the shipped game it presses Play on the menu and
// starts shooting what walks down the lanes.
TEST_F(DesktopGameTest, AutoplayStartsTheShippedGameFromItsMenuAndShoots) {
  std::string dump = folder_.file("autoplay.json");
  Child game({LANEFIRE_EXE, "--data", LANEFIRE_DATA_DIR, "--settings", settings(), "--autoplay", "--seed", "4",
              "--frames", "480", "--dump-state", dump},
             environment());
  ASSERT_EQ(game.wait(), 0) << game.output();
  std::ifstream dumpFile(dump);
  nlohmann::json state = nlohmann::json::parse(dumpFile, nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << "the state dump is not JSON";
  EXPECT_EQ(state["scene"], "GameScreen");
  std::int64_t kills = -1;
  for (const nlohmann::json& object : state["objects"]) {
    if (object["name"] != "GameController") continue;
    for (const nlohmann::json& component : object["components"]) {
      if (component["type"] == "ZibGameController") kills = component["killCount"].get<std::int64_t>();
    }
  }
  EXPECT_GT(kills, 0) << "eight seconds into the game the bot has shot something";
  EXPECT_EQ(state["log"]["error"], 0);
}

// ---- The game's own scripts in the window: an advertisement, the Android back key, the toast.

TEST_F(DesktopGameTest, AnInterstitialCoversTheWindowMarkedAsAnAdvertisementUntilThePlayerSkipsIt) {
  const std::string shot = folder_.file("advertisement.png");
  auto game = start({"--verbose", "--scene", "Script", "--screenshot", shot});
  ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
  ASSERT_EQ(xdotool({"windowfocus", "--sync", windowId()}), 0);
  // Tab and Return press "Soon": the menu script asks for an interstitial, which comes up at once.
  ASSERT_EQ(xdotool({"key", "--delay", "50", "Tab", "Return", "F3", "F3"}), 0);
  ASSERT_TRUE(game->waitForOutput("Debug drawing off")) << game->output();
  game->signal(SIGTERM);
  ASSERT_EQ(game->wait(), 0) << game->output();
  std::optional<Picture> picture = Picture::read(shot);
  ASSERT_TRUE(picture);
  // The whole window is the overlay's dark panel, the button of the menu under it no longer shows.
  EXPECT_TRUE(near(picture->at(10, 10), Picture::Rgb{13, 15, 23}, 4)) << picture->at(10, 10);
  Picture::Rgb centre = picture->at(640, 360);
  EXPECT_LT(centre.r + centre.g + centre.b, 3 * 20) << centre;
  // "ADVERTISEMENT" in gold across the top.
  auto gold = [](const Picture::Rgb& c) { return c.r > 220 && c.g > 170 && c.g < 220 && c.b < 90; };
  EXPECT_GT(picture->count(300, 40, 980, 120, gold), 1500);
  // Skip (the interstitial may be skipped) and Close, Close with the focus ring.
  EXPECT_TRUE(near(picture->at(400, 600), Picture::Rgb{77, 92, 122}, 3)) << picture->at(400, 600);
  EXPECT_TRUE(near(picture->at(680, 600), Picture::Rgb{41, 158, 82}, 3)) << picture->at(680, 600);
  EXPECT_GT(picture->count(652, 556, 660, 648, gold), 200);
  EXPECT_EQ(picture->count(372, 556, 380, 648, gold), 0);
}

TEST_F(DesktopGameTest, PlayedAsAndroidEscapeIsTheBackKeyAndTheToastShowsAtTheBottomCentre) {
  {
    // Rated already: the menu's back key is a press-twice exit.
    platform::Log log;
    platform::SettingsStore store(settings(), log);
    store.setInt("is_rated", 1);
  }
  const std::string shot = folder_.file("toast.png");
  auto game = start({"--verbose", "--scene", "Script", "--platform", "android", "--screenshot", shot});
  ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
  ASSERT_EQ(xdotool({"windowfocus", "--sync", windowId()}), 0);
  // The first press shows "Press again to exit", the second quits the game, whose last frame still shows
  // the toast.
  ASSERT_EQ(xdotool({"key", "--delay", "80", "Escape", "Escape"}), 0);
  EXPECT_EQ(game->wait(), 0) << game->output();
  EXPECT_NE(game->output().find("Quite"), std::string::npos) << game->output();
  std::optional<Picture> picture = Picture::read(shot);
  ASSERT_TRUE(picture);
  // The toast: white text on a dark backing, centred, near the bottom (its last line 90 above it).
  EXPECT_GT(picture->count(440, 560, 840, 640, whitish), 400);
  EXPECT_EQ(picture->count(0, 560, 300, 640, whitish), 0);
  Picture::Rgb backing = picture->at(640, 640);
  EXPECT_LT(backing.r + backing.g + backing.b, 3 * 40) << backing;
}

TEST_F(DesktopGameTest, TheGameHearsWhenItsWindowLosesAndRegainsTheFocus) {
  auto game = start({"--verbose"});
  ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
  std::string window = windowId();
  ASSERT_EQ(xdotool({"windowfocus", "--sync", window}), 0);
  ASSERT_TRUE(game->waitForOutput("Window has the focus")) << game->output();
  // A second game's window takes the focus, then the first gets it back.
  std::vector<std::string> argv{LANEFIRE_EXE, "--data", data().string(), "--settings", folder_.file("other.sqlite3"),
                                "--verbose"};
  Child other(argv, environment());
  ASSERT_TRUE(other.waitForOutput("First frame drawn")) << other.output();
  Child search({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Lanefire$"}, environment());
  search.wait();
  std::istringstream ids(search.output());
  std::string otherWindow;
  for (std::string id; std::getline(ids, id);) {
    if (id != window) otherWindow = id;
  }
  ASSERT_FALSE(otherWindow.empty()) << search.output();
  ASSERT_EQ(xdotool({"windowfocus", "--sync", otherWindow}), 0);
  EXPECT_TRUE(game->waitForOutput("Window lost the focus")) << game->output();
  ASSERT_EQ(xdotool({"windowfocus", "--sync", window}), 0);
  EXPECT_TRUE(game->waitForOutput("Window has the focus", 2)) << game->output();
  other.signal(SIGTERM);
  game->signal(SIGTERM);
  EXPECT_EQ(other.wait(), 0) << other.output();
  EXPECT_EQ(game->wait(), 0) << game->output();
}

// ---- Ending.

TEST_F(DesktopGameTest, AVerboseGameEndsWithTheTimesOfItsFramesAfterTheFirst) {
  std::string output;
  ASSERT_EQ(run({"--frames", "4", "--verbose"}, output), 0) << output;
  EXPECT_TRUE(std::regex_search(output, std::regex(R"((^|\n)Frame times: 3 frames, \d+\.\d fps, p50 \d+\.\d ms, )"
                                                   R"(p99 \d+\.\d ms, max \d+\.\d ms\n)")))
      << output;
}

struct StopCase {
  int signal;
  const char* name;
};
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class DesktopStopTest : public DesktopGameTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(DesktopStopTest, ASignalEndsTheGameLikeAQuitWithTheSettingsClosed) {
  auto game = start({"--verbose"});
  ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
  game->signal(GetParam().signal);
  EXPECT_EQ(game->wait(), 0) << game->output();
  EXPECT_NE(game->output().find("Stopped by signal " + std::to_string(GetParam().signal)), std::string::npos)
      << game->output();
  // SQLite removes the write-ahead log when the last connection closes cleanly.
  EXPECT_FALSE(std::filesystem::exists(settings() + "-wal"));
  EXPECT_TRUE(std::filesystem::exists(settings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopStopTest,
                         ::testing::Values(StopCase{SIGTERM, "SIGTERM"}, StopCase{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The window remembers its size and fullscreen state, and nothing else goes into the store.

TEST_F(DesktopGameTest, TheWindowRemembersItsSizeAndFullscreenStateUnderItsOwnKeys) {
  const std::vector<std::string> kWindowKeys{"desktop.fullscreen", "desktop.windowHeight", "desktop.windowWidth"};
  {
    auto game = start({"--verbose"});
    ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
    ASSERT_EQ(xdotool({"windowsize", windowId(), "900", "500"}), 0);
    ASSERT_TRUE(game->waitForOutput("Window resized to 900x500")) << game->output();
    game->signal(SIGTERM);
    ASSERT_EQ(game->wait(), 0) << game->output();
  }
  EXPECT_EQ(storedInt(settings(), "desktop.windowWidth"), 900);
  EXPECT_EQ(storedInt(settings(), "desktop.windowHeight"), 500);

  // The next start opens at that size. Options of every kind are given, and none of them is stored.
  std::optional<Picture> windowed = screenshot(
      {"--frames", "3", "--platform", "android", "--seed", "7", "--scene", "Game", "--fps", "30"}, "windowed.png");
  ASSERT_TRUE(windowed);
  EXPECT_EQ(windowed->width, 900);
  EXPECT_EQ(windowed->height, 500);

  {
    auto game = start({"--verbose"});
    ASSERT_TRUE(game->waitForOutput("First frame drawn")) << game->output();
    std::string window = windowId();
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window}), 0);
    // F11 and Alt+Enter both switch; the last switch leaves it fullscreen.
    ASSERT_EQ(xdotool({"key", "F11"}), 0);
    ASSERT_TRUE(game->waitForOutput("Fullscreen on")) << game->output();
    ASSERT_EQ(xdotool({"key", "alt+Return"}), 0);
    ASSERT_TRUE(game->waitForOutput("Fullscreen off")) << game->output();
    ASSERT_EQ(xdotool({"key", "alt+Return"}), 0);
    ASSERT_TRUE(game->waitForOutput("Fullscreen on", 2)) << game->output();
    game->signal(SIGTERM);
    ASSERT_EQ(game->wait(), 0) << game->output();
  }
  EXPECT_EQ(storedInt(settings(), "desktop.fullscreen"), 1);
  // Fullscreen did not overwrite the windowed size.
  EXPECT_EQ(storedInt(settings(), "desktop.windowWidth"), 900);

  // Fullscreen again at the next start: the whole 1600 × 900 screen.
  std::optional<Picture> full = screenshot({"--frames", "3"}, "fullscreen.png");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->width, 1600);
  EXPECT_EQ(full->height, 900);
  EXPECT_EQ(settingsKeys(settings()), kWindowKeys);
}

TEST_F(DesktopGameTest, AFileThatCannotBeWrittenIsRefusedBeforeTheGameStarts) {
  for (const char* option : {"--screenshot", "--record", "--dump-state"}) {
    std::string output;
    EXPECT_EQ(run({option, "/nonexistent-folder/out", "--frames", "1", "--verbose"}, output), 1) << output;
    EXPECT_NE(output.find("cannot write /nonexistent-folder/out: No such file or directory"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("First frame drawn"), std::string::npos) << output;
  }
}

// ---- Sound.

struct SoundCase {
  const char* name;
  const char* drivers;
  std::size_t warnings;
};
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class DesktopSoundTest : public DesktopGameTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(DesktopSoundTest, PlaysSeveralLoopsAtOnceOrGoesSilentWithOneWarning) {
  auto environment = this->environment();
  environment["ALSOFT_DRIVERS"] = GetParam().drivers;
  auto game = start({"--frames", "30", "--scene", "Sound"}, environment);
  EXPECT_EQ(game->wait(), 0) << game->output();
  std::string output = game->output();
  std::size_t warnings = 0;
  for (std::size_t at = output.find("No sound device"); at != std::string::npos;
       at = output.find("No sound device", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, GetParam().warnings) << output;
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DesktopSoundTest,
                         ::testing::Values(SoundCase{"NullDevice", "null", 0},
                                           SoundCase{"NoDevice", "no-such-driver", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a sound device (no ALSOFT_DRIVERS, and on a machine with no sound card: this test's container) the
// sound libraries would print their own complaints; only the game's one warning may reach the player, and a
// start refused for an unknown scene says only that. On a machine with a sound device the start is silent.
TEST_F(DesktopGameTest, WithoutASoundDeviceOnlyTheGamesOwnWordsReachTheTerminal) {
  auto environment = this->environment();
  environment.erase("ALSOFT_DRIVERS");
  const std::string warning = "warning: No sound device could be opened: the game plays without sound\n";
  auto game = start({"--frames", "3"}, environment);
  EXPECT_EQ(game->wait(), 0) << game->output();
  EXPECT_TRUE(game->output().empty() || game->output() == warning) << game->output();

  auto refused = start({"--frames", "3", "--scene", "Nowhere"}, environment);
  EXPECT_EQ(refused->wait(), 2) << refused->output();
  EXPECT_EQ(refused->output(), "lanefire: " + (data() / "scenes.json").string() +
                                   ": /scenes: scene \"Nowhere\" is not in the scene list\n");
}

// The log file keeps the events of a session, not the controller's readouts of every frame, unless asked.
TEST_F(DesktopGameTest, TheLogFileKeepsPerFrameReadoutsOnlyWhenVerbose) {
  const std::filesystem::path file = folder_.path() / "state" / "lanefire" / "lanefire.log";
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "normal");
    std::filesystem::remove(file);
    std::vector<std::string> argv{LANEFIRE_EXE, "--data",     LANEFIRE_DATA_DIR, "--settings", settings(),
                                  "--scene",    "GameScreen", "--frames",        "30"};
    if (verbose) argv.push_back("--verbose");
    Child game(argv, environment());
    ASSERT_EQ(game.wait(), 0) << game.output();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string lines = text.str();
    EXPECT_NE(lines.find("info: First frame drawn"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("info: current level 1\n") != std::string::npos, verbose) << lines;
    EXPECT_EQ(lines.find("info: shot game controler update \n") != std::string::npos, verbose) << lines;
  }
}

// ---- Without a display.

TEST(DesktopNoDisplay, ExitsWithOneAndAMessageThatNamesHeadless) {
  desktoptest::TempFolder folder("nodisplay");
  std::vector<std::string> argv{LANEFIRE_EXE, "--frames", "1", "--settings", folder.file("settings.sqlite3")};
  Child game(argv, desktoptest::childEnvironment(folder.file("state")));
  EXPECT_EQ(game.wait(), 1) << game.output();
  EXPECT_NE(game.output().find("no display"), std::string::npos) << game.output();
  EXPECT_NE(game.output().find("--headless"), std::string::npos) << game.output();
  // Nothing was opened: not even the settings store.
  EXPECT_FALSE(std::filesystem::exists(folder.file("settings.sqlite3")));
}

}  // namespace
