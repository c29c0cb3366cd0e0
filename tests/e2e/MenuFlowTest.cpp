// The shipped menu and rate-us scenes played through `lanefire --headless` with scripted input: what the menu
// shows from the store, the Android back-key path through the rate-us screen to a two-press exit, the one
// music object that plays on across scenes, and the sound toggle kept across restarts of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"
#include "support/ShippedGameTest.hpp"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class MenuFlowTest : public testsupport::ShippedGameTest {
 protected:
  MenuFlowTest() : ShippedGameTest("menu") {}

  static std::vector<Json> playsOf(const Json& state, const std::string& clip) {
    std::vector<Json> plays;
    for (const Json& play : state["sounds"]["plays"]) {
      if (play["clip"] == clip) plays.push_back(play);
    }
    return plays;
  }

  // An address the program opens: the environment's override, else data/app.json's value.
  static std::string address(const char* setting, const char* override) {
    if (const char* link = std::getenv(override)) return link;
    std::ifstream in(fs::path(LANEFIRE_DATA_DIR) / "app.json");
    return Json::parse(in)[setting].get<std::string>();
  }
};

struct StoredProgress {
  const char* what;
  std::vector<std::pair<const char*, int>> stored;
  const char* coins;
  const char* diamonds;
  const char* score;
};

void PrintTo(const StoredProgress& c, std::ostream* out) { *out << c.what; }

class MenuShowsStoredProgress : public MenuFlowTest, public ::testing::WithParamInterface<StoredProgress> {};

// Distinct values for coins and diamonds, so labels bound to the wrong key show up.
TEST_P(MenuShowsStoredProgress, InItsLabels) {
  const StoredProgress& c = GetParam();
  {
    platform::Log log;
    platform::SettingsStore store(settings(), log);
    for (const auto& [key, value] : c.stored) store.setInt(key, value);
  }
  Json state = run({"--frames", "3"});
  EXPECT_EQ(state["scene"], "MenuScreen");
  EXPECT_EQ(component(state, "CoinNumber", "RichText")["text"], c.coins);
  EXPECT_EQ(component(state, "DiamondNumber", "RichText")["text"], c.diamonds);
  EXPECT_EQ(component(state, "UserScore", "Text")["text"], c.score);
  // Enter or the pad's A starts the game from the first frame.
  EXPECT_EQ(state["selected"], "ButtonPlay");
  EXPECT_EQ(state["log"]["error"], 0) << state["log"];
  EXPECT_EQ(state["log"]["warning"], 0) << state["log"];
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuShowsStoredProgress,
                         ::testing::Values(StoredProgress{"freshInstallation", {}, "0000", "0000", "SCORE : 0"},
                                           StoredProgress{
                                               "afterSomeGames",
                                               {{"coin_num", 7}, {"diamond_num", 12345}, {"user_score", 250}},
                                               "0007",
                                               "12345",
                                               "SCORE : 250"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MenuFlowTest, EveryMenuButtonReachesItsAction) {
  Json state = run({"--frames", "100"}, R"([
    {"frame": 3, "press": "ButtonShop"}, {"frame": 5, "press": "ButtonLeaderboard"},
    {"frame": 7, "press": "ButtonChannel"}, {"frame": 9, "press": "ButtonQuit"}
  ])");
  EXPECT_EQ(state["toasts"], Json::parse(R"([{"text": "This Feature Comming Soon!!", "frame": 3, "lastFrame": 5,
                                               "count": 2}])"));
  EXPECT_EQ(state["opened"], Json::array({address("entertainMentLink", "LANEFIRE_ENTERTAINMENT_LINK")}));
  EXPECT_EQ(state["quit"], true);
  EXPECT_EQ(state["frame"], 10);
  EXPECT_EQ(state["log"]["error"], 0) << state["log"];
}

TEST_F(MenuFlowTest, AndroidBackKeyRatesThenQuitsOnTheSecondPress) {
  // Back in the menu leads to the rate-us screen; rating opens the store and is stored; "LATER" returns to
  // the menu, where the first back press warns (held for 40 frames, it is one press) and the next quits.
  Json state = run({"--frames", "400", "--platform", "android"}, R"([
    {"frame": 5, "key": "Back", "down": true}, {"frame": 6, "key": "Back", "down": false},
    {"frame": 10, "press": "ButtonRate"},
    {"frame": 14, "press": "ButtonLater"},
    {"frame": 20, "key": "Back", "down": true}, {"frame": 60, "key": "Back", "down": false},
    {"frame": 200, "key": "Back", "down": true}
  ])");
  EXPECT_EQ(state["scene"], "MenuScreen");
  EXPECT_EQ(state["opened"], Json::array({address("gameLink", "LANEFIRE_GAME_LINK")}));
  EXPECT_EQ(state["settings"]["is_rated"], (Json{{"type", "int"}, {"value", 1}}));
  EXPECT_EQ(state["toasts"], Json::parse(R"([{"text": "Press again to exit", "frame": 20, "lastFrame": 20,
                                               "count": 1}])"));
  EXPECT_EQ(state["quit"], true);
  EXPECT_EQ(state["frame"], 201);
  EXPECT_EQ(state["log"]["lines"].back(), Json::parse(R"({"frame": 200, "level": "info", "text": "Quite"})"));
  EXPECT_EQ(state["sceneLoads"], Json::parse(R"([{"frame": -1, "scene": "MenuScreen"},
                                                 {"frame": 5, "scene": "RateUsScreen"},
                                                 {"frame": 14, "scene": "MenuScreen"}])"));
  // The menu was loaded twice and the music went on from the first load: one play, never restarted.
  std::vector<Json> music = playsOf(state, "music");
  ASSERT_EQ(music.size(), 1u) << state["sounds"];
  EXPECT_EQ(music[0]["loop"], true);
  EXPECT_EQ(state["log"]["error"], 0) << state["log"];
}

TEST_F(MenuFlowTest, PlayStartsTheGameWithTheMusicKept) {
  Json state = run({"--frames", "12"}, R"([{"frame": 4, "press": "ButtonPlay"}])");
  EXPECT_EQ(state["scene"], "GameScreen");
  // The click plays through the music object, which came along into the game scene.
  ASSERT_FALSE(component(state, "Music", "AudioPlayer").is_null());
  EXPECT_EQ(component(state, "Music", "AudioPlayer")["isPlaying"], true);
  EXPECT_EQ(playsOf(state, "music").size(), 1u) << state["sounds"];
  ASSERT_EQ(playsOf(state, "click").size(), 1u) << state["sounds"];
  EXPECT_EQ(playsOf(state, "click")[0]["frame"], 4);
  EXPECT_EQ(playsOf(state, "click")[0]["object"], "Music");
}

TEST_F(MenuFlowTest, SoundToggleStaysOffAcrossARestart) {
  Json first = run({"--frames", "6"}, R"([{"frame": 3, "press": "ToggleSound"}])");
  EXPECT_EQ(component(first, "Music", "AudioPlayer")["volume"], 0.0);
  EXPECT_EQ(first["settings"]["MusicVolume"], (Json{{"type", "float"}, {"value", 0.0}}));

  // A new program on the same store starts silent: the music's first play is already at volume 0, and the
  // toggle shows its off state (half transparent).
  Json second = run({"--frames", "3"});
  EXPECT_EQ(component(second, "Music", "AudioPlayer")["volume"], 0.0);
  std::vector<Json> music = playsOf(second, "music");
  ASSERT_EQ(music.size(), 1u) << second["sounds"];
  EXPECT_EQ(music[0]["volume"], 0.0);
  EXPECT_EQ(component(second, "ToggleSound", "Image")["color"][3], 0.5);
  EXPECT_EQ(second["settings"]["MusicVolume"], (Json{{"type", "float"}, {"value", 0.0}}));
}

}  // namespace
