/*
 * Plays through the application by pressing its buttons: menu, game scene, result panels and the
 * rate-us scene, all in one engine per test. The fixture's constructor writes the scene data,
 * which has to be there before start() loads a scene. The tests then call Setup on a result panel
 * instead of playing a level, and press() does the rest. Levels, coins, diamonds and the best
 * score pass between scenes through the settings store, so later expectations depend on the
 * earlier steps.
 */
#include <gtest/gtest.h>

#include "gameplay/ZibGameController.hpp"
#include "platform/input/Input.hpp"
#include "screens/GameOverScript.hpp"
#include "screens/GameScene.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/PublicConstString.hpp"
#include "screens/ScreenFixture.hpp"

namespace screenstest {
namespace {

using nlohmann::json;

// The target is an object's id, not its name: "loader" finds the object named "Loader".
json button(const char* name, const char* message, const char* target) {
  return {{"name", name}, {"components", {{{"type", "Button"}, {"message", message}, {"target", {{"ref", target}}}}}}};
}

// The three scenes wired as a designer would: the menu's play button is a scene loader, the result panels'
// buttons and the rate-us buttons name the screens' operations.
class SceneFlowTest : public ScreenFixture {
 protected:
  SceneFlowTest() {
    writeScene("MenuScreen", json::array({
                                 {{"id", "coins"}, {"name", "Coins"}, {"components", {{{"type", "RichText"}}}}},
                                 {{"id", "diamonds"}, {"name", "Diamonds"}, {"components", {{{"type", "RichText"}}}}},
                                 {{"id", "score"}, {"name", "Score"}, {"components", {{{"type", "Text"}}}}},
                                 {{"id", "menu"},
                                  {"name", "Menu"},
                                  {"components",
                                   {{{"type", "MainMenuScript"},
                                     {"diamondNumber", {{"ref", "diamonds"}}},
                                     {"coinNumber", {{"ref", "coins"}}},
                                     {"userScore", {{"ref", "score"}}}}}}},
                                 {{"id", "loader"}, {"name", "Loader"}, {"components", {{{"type", "ZibLoadLevel"}}}}},
                                 button("PlayButton", "LoadLevel", "loader"),
                                 button("ChannelButton", "openEntertainMent", "menu"),
                             }));
    // The buttons are added as children of the panels, so they become pressable only once Setup
    // has activated the panel above them.
    json game = gameScene();
    for (json& object : game) {
      if (object["id"] == "won") {
        object["children"].push_back(button("NextButton", "playNextLevel", "won"));
        object["children"].push_back(button("WonExitButton", "ExitButton", "won"));
      }
      if (object["id"] == "over") object["children"].push_back(button("GemButton", "RestartWithGem", "over"));
    }
    writeScene("GameScreen", game);
    writeScene("RateUsScreen", json::array({
                                   {{"id", "rate"}, {"name", "RateUs"}, {"components", {{{"type", "RateUsScript"}}}}},
                                   button("RateButton", "RateusOnAppStore", "rate"),
                                   button("BackButton", "openMainScreen", "rate"),
                               }));
  }

  // The second frame lets the behaviours of a newly loaded scene start before the caller reads
  // them. A failed ASSERT here leaves only this helper, and the test goes on.
  void press(const std::string& name) {
    ASSERT_TRUE(engine().interface().pressButton(name)) << name;
    frames(2);
  }
};

TEST_F(SceneFlowTest, ButtonsLeadFromTheMenuThroughTwoLevelsAndBackAndToTheRateUsScene) {
  start("MenuScreen", platform::RuntimePlatform::Android);
  EXPECT_EQ(component<platform::Text>("Coins").text, "0000");

  press("PlayButton");
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_EQ(Quorrel::ZibGameController::Instance->currentLevel, 1);
  // An inactive panel's buttons cannot be pressed.
  EXPECT_FALSE(engine().interface().pressButton("NextButton"));

  // On an empty store this win raises the level from 1 to 2 and stores 20 coins, 1 diamond and a
  // best score of 250.
  component<GameWonScript>("WonPanel").Setup(250, 1, 20);
  frames(1);
  press("NextButton");
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_EQ(Quorrel::ZibGameController::Instance->currentLevel, 2);

  component<GameWonScript>("WonPanel").Setup(300, 0, 5);
  frames(1);
  press("WonExitButton");
  EXPECT_EQ(scene(), "MenuScreen");
  // The two wins add up: 20 + 5 coins and 1 + 0 diamonds, padded to four digits. The score is the
  // higher of 250 and 300, not their sum.
  EXPECT_EQ(component<platform::Text>("Coins").text, "0025");
  EXPECT_EQ(component<platform::Text>("Diamonds").text, "0001");
  EXPECT_EQ(component<platform::Text>("Score").text, "SCORE : 300");

  press("ChannelButton");
  EXPECT_EQ(engine().system().openedAddresses(), std::vector<std::string>{PublicConstString::entertainMentLink()});

  engine().input().keyDown(platform::Input::kBackKey);
  frames(1);
  engine().input().keyUp(platform::Input::kBackKey);
  frames(1);
  EXPECT_EQ(scene(), "RateUsScreen");
  press("RateButton");
  press("BackButton");
  EXPECT_EQ(scene(), "MenuScreen");
  EXPECT_EQ(store().getInt("is_rated", 0), 1);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);
}

TEST_F(SceneFlowTest, AGameOverRestartPaidWithADiamondReplaysTheSameLevel) {
  start("MenuScreen");
  // Both values must be stored before the play button loads the game scene, whose controller takes
  // its level from the store. Without a diamond the gem button would show the rewarded video
  // instead.
  store().setInt("diamond_num", 1);
  store().setInt("usr_curr_level", 3);
  press("PlayButton");
  component<GameOverScript>("OverPanel").Setup(12, 0, 0);
  press("GemButton");
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_EQ(Quorrel::ZibGameController::Instance->currentLevel, 3);
  // The default of -1 tells a diamond that was spent, 1 - 1 = 0, from a key that is missing.
  EXPECT_EQ(store().getInt("diamond_num", -1), 0);
  EXPECT_EQ(countAdShows(), 0u);
}

}  // namespace
}  // namespace screenstest
