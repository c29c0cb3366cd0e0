#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "gameplay/ZibGameController.hpp"
#include "screens/GameOverScript.hpp"
#include "screens/GameScene.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/ScreenFixture.hpp"

namespace screenstest {
namespace {

using platform::ShowResult;
using Quorrel::ZibGameController;
using Strings = std::vector<std::string>;

class ResultScreensTest : public ScreenFixture {
 public:
  GameWonScript& won() { return component<GameWonScript>("WonPanel"); }
  GameOverScript& over() { return component<GameOverScript>("OverPanel"); }

 protected:
  // Replaces the empty game scene written by the base fixture. It has to be on disk before
  // start(), which loads the scene from the data folder.
  ResultScreensTest() { writeScene("GameScreen", gameScene()); }

  bool active(const std::string& name) { return named(name)->activeSelf(); }
  std::optional<std::int32_t> stored(const char* key) {
    if (!store().hasKey(key)) return std::nullopt;
    return store().getInt(key, -999);
  }

  // The controller has opened the level-won screen, the screen's own sound has played, and the game is
  // paused behind it.
  void openWonScreen(int score = 100, int diamonds = 0, int coins = 3) {
    won().Setup(score, diamonds, coins);
    // The frame gives the panel its scene start, where the won sound plays. Clearing the recorder
    // before it would leave that sound in the later checks.
    frames(1);
    audio_.recorder.clear();
    // Zero marks the pause: a press that resumes the game shows as 1 afterwards, and the journal
    // tells which steps still ran at 0.
    engine().world().clock().setTimeScale(0.0f);
  }
  void openOverScreen() {
    over().Setup(40, 0, 0);
    frames(1);
    engine().world().clock().setTimeScale(0.0f);
  }
  // The game scene was loaded again: its controller is a new one.
  void expectReloaded(const platform::Ref<ZibGameController>& before) {
    // The pending load happens in this frame. The scene name alone proves nothing, since the old
    // scene has the same name, so the reference to the old controller must have turned empty as
    // well.
    frames(1);
    EXPECT_EQ(scene(), "GameScreen");
    EXPECT_FALSE(before) << "the old controller is still there";
    EXPECT_TRUE(ZibGameController::Instance);
  }
};

// --- GameWonScript.Setup

TEST_F(ResultScreensTest, WonSetupSettlesTheStoredProgressAndOpensTheScreen) {
  start("GameScreen");
  // Nonzero starting values tell adding from overwriting: 10 coins plus 5 give 15, 1 diamond plus
  // 2 gives 3, level 2 becomes 3, and the best score 50 is replaced by 120.
  store().setInt("usr_curr_level", 2);
  store().setInt("coin_num", 10);
  store().setInt("diamond_num", 1);
  store().setInt("user_score", 50);

  // The panel's activation and the element Setup shows last note what Setup has done by then: the level
  // and the coin amount come before the activation, the points, currencies and best score after it.
  noteMoment() = [this](const std::string& what) {
    journal().push_back(
        what + " | level " + platform::toText(store().getInt("usr_curr_level", -1)) + " | coinAmount " +
        platform::toText(won().coinAmount) + " | points '" + component<platform::RichText>("wonPoints").text +
        "' | coins " + platform::toText(store().getInt("coin_num", -1)) + " | diamonds " +
        platform::toText(store().getInt("diamond_num", -1)) + " | best " +
        platform::toText(store().getInt("user_score", -1)) + " | marker " + (active("Best") ? "on" : "off"));
  };
  won().Setup(120, 2, 5);
  noteMoment() = nullptr;
  EXPECT_EQ(
      journal(),
      (Strings{"shown WonPanel | level 3 | coinAmount 5 | points '' | coins 10 | diamonds 1 | best 50 | marker off",
               "shown Banner | level 3 | coinAmount 5 | points 'Score 120' | coins 15 | diamonds 3 | best 120 | "
               "marker on"}));
  EXPECT_EQ(stored("usr_curr_level"), 3);
  EXPECT_EQ(won().coinAmount, 5);
  EXPECT_TRUE(active("WonPanel"));
  EXPECT_EQ(component<platform::RichText>("wonPoints").text, "Score 120");
  EXPECT_EQ(stored("coin_num"), 15);
  EXPECT_EQ(stored("diamond_num"), 3);
  EXPECT_EQ(stored("user_score"), 120);
  EXPECT_TRUE(active("Best"));
  // The first child of the layout's second child, and only that one.
  EXPECT_TRUE(active("Banner"));
  EXPECT_FALSE(active("Footer"));
  EXPECT_TRUE(soundsPlayed().empty());

  // The won sound plays once, at the panel's first scene start.
  frames(3);
  // Three frames rather than one would reveal a sound repeated by a later frame.
  EXPECT_EQ(soundsPlayed(), Strings{"won"});
}

// A missing best score counts as 0: with nothing stored, -3 and 0 are not higher and the key stays
// absent, while 1 is stored and shows the marker. Against 50, an equal 50 changes nothing and 51
// wins.
TEST_F(ResultScreensTest, WonSetupShowsTheNewBestMarkerOnlyForAStrictlyHigherScore) {
  struct Case {
    const char* name;
    // No value leaves the key unset before Setup; in bestAfter it means that Setup did not create
    // the key.
    std::optional<std::int32_t> best;
    int score;
    bool marker;
    std::optional<std::int32_t> bestAfter;
    const char* points;
  };
  for (const Case& test : {
           Case{"equal", 50, 50, false, 50, "Score 50"},
           Case{"one higher", 50, 51, true, 51, "Score 51"},
           Case{"negative against nothing stored", std::nullopt, -3, false, std::nullopt, "Score -3"},
           Case{"zero against nothing stored", std::nullopt, 0, false, std::nullopt, "Score 0"},
           Case{"first positive score", std::nullopt, 1, true, 1, "Score 1"},
       }) {
    SCOPED_TRACE(test.name);
    // A new engine for each case: the cases without a stored best score come after one that stored
    // 51, and they need an empty store.
    start("GameScreen");
    if (test.best) store().setInt("user_score", *test.best);
    // Shown beforehand, so hiding it is a step of its own.
    named("Best")->setActive(true);
    won().Setup(test.score, 0, 0);
    EXPECT_EQ(active("Best"), test.marker);
    EXPECT_EQ(stored("user_score"), test.bestAfter);
    EXPECT_EQ(component<platform::RichText>("wonPoints").text, test.points);
  }
}

// Zero amounts are written too, so both keys go from absent to 0. The reward then adds the
// coinAmount kept from Setup, here 0, and the total stays 0.
TEST_F(ResultScreensTest, WonSetupWithNoCurrenciesStillWritesThemAndTheRewardsPayNothing) {
  start("GameScreen");
  won().Setup(10, 0, 0);
  EXPECT_EQ(stored("coin_num"), 0);
  EXPECT_EQ(stored("diamond_num"), 0);
  won().playNextLevelReward();
  EXPECT_EQ(stored("coin_num"), 0);
}

// The stored level is read with the controller's default, 1: on a fresh installation the first win
// stores 2 (the controller played 1), and the won screen's restart after it stores the level just won.
// Values already stored read as before.
TEST_F(ResultScreensTest, WonScreenReadsTheStoredLevelWithTheControllersDefault) {
  // With level 2 stored, the controller plays 2, the win stores 2 + 1 = 3 and the restart takes
  // one off again, back to 2. The fresh case runs 1, 2, 1 with no key at the start.
  struct Case {
    const char* name;
    std::optional<std::int32_t> level;
    std::int32_t played;
    std::int32_t afterWin;
    std::int32_t afterRestart;
  };
  for (const Case& test : {
           Case{"fresh installation", std::nullopt, 1, 2, 1},
           Case{"level 0 stored", 0, 0, 1, 0},
           Case{"level 2 stored", 2, 2, 3, 2},
       }) {
    SCOPED_TRACE(test.name);
    // The menu comes first so that the level is in the store before the game scene's controller
    // reads it.
    start("MenuScreen");
    if (test.level) store().setInt("usr_curr_level", *test.level);
    engine().world().loadScene("GameScreen");
    frames(2);
    EXPECT_EQ(ZibGameController::Instance->currentLevel, test.played);

    won().Setup(100, 0, 0);
    EXPECT_EQ(stored("usr_curr_level"), test.afterWin);
    // The restart changes the store at once; the controller gets the level when the scene loads
    // again.
    won().RestartButton();
    EXPECT_EQ(stored("usr_curr_level"), test.afterRestart);
    frames(2);
    // The replay is the level just won.
    EXPECT_EQ(ZibGameController::Instance->currentLevel, test.played);
  }
}

TEST_F(ResultScreensTest, FirstWinOnAFreshInstallationLeadsToTheNextLevel) {
  start("GameScreen");
  ASSERT_EQ(ZibGameController::Instance->currentLevel, 1);
  won().Setup(100, 0, 0);
  // Setup has already stored 2, so this leads on without raising the stored level a second time.
  won().playNextLevel();
  frames(2);
  EXPECT_EQ(ZibGameController::Instance->currentLevel, 2);
}

// NEXT LEVEL asks for the interstitial and loads the scene in one press, so the controller that asked is
// gone before the result comes. The result is still logged, at its level; a controller registered by then
// hears the same advertisement as the service's listener, after the result's line. No outcome changes the
// level played.
TEST_F(ResultScreensTest, TheNextLevelInterstitialReportsItsResultAfterTheControllerThatAskedIsGone) {
  // NEXT LEVEL destroys the controller that asked, and the game stands still behind the interstitial, so the
  // next scene's controller has not started (nor registered as a listener) when the result comes.
  struct Case {
    ShowResult outcome;
    std::string line;
  };
  for (const Case& c : {Case{ShowResult::Finished, "info: The ad was successfully shown."},
                        Case{ShowResult::Skipped, "info: The ad was skipped before reaching the end."},
                        Case{ShowResult::Failed, "error: The ad failed to be shown."}}) {
    SCOPED_TRACE(platform::showResultName(c.outcome));
    start("GameScreen");
    engine().ads().setAutomaticOutcome(std::nullopt);
    openWonScreen();
    const platform::Ref<ZibGameController> asker = ZibGameController::Instance;
    engine().interface().queuePress("NextLevelButton");
    frames(1);  // the press loads the game scene again at the end of its frame
    ASSERT_FALSE(asker);
    frames(3);  // behind the advertisement nothing runs
    ASSERT_EQ(engine().ads().listenerCount(), 0u);
    const std::size_t from = capture_.lines().size();
    ASSERT_TRUE(engine().ads().completeShow(c.outcome));
    frames(1);
    Strings adLines;
    for (std::size_t i = from; i < capture_.lines().size(); ++i) {
      const platform::LogLine& line = capture_.lines()[i];
      if (line.text.find(" ad") != std::string::npos) {
        adLines.push_back(std::string(platform::levelName(line.level)) + ": " + line.text);
      }
    }
    EXPECT_EQ(adLines, Strings{c.line});
    EXPECT_EQ(ZibGameController::Instance->currentLevel, 2);
    EXPECT_EQ(stored("usr_curr_level"), 2);
  }
}

TEST_F(ResultScreensTest, ExitButtonsReachTheMenuAtTheTimeScaleTheyFound) {
  for (const bool wonScreen : {true, false}) {
    SCOPED_TRACE(wonScreen ? "level won" : "game over");
    start("GameScreen");
    if (wonScreen) {
      openWonScreen();
      EXPECT_EQ(watch([&] { won().ExitButton(); }),
                Strings{"sound click | scale 0 | ads 0 | level 1 | restart False | coins 3 | stored 2"});
    } else {
      openOverScreen();
      // The game-over exit leaves the journal empty: no click, no log line and no hiding of the
      // panel.
      EXPECT_TRUE(watch([&] { over().ExitButton(); }).empty());
    }
    frames(1);
    EXPECT_EQ(scene(), "MenuScreen");
    // Still the 0 set when the panel was opened. Neither exit nor the load of the menu resets it,
    // unlike the restart and next-level operations.
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(countAdShows(), 0u);
  }
}

TEST_F(ResultScreensTest, ShowCoinRewardPaysAHundredEachPressAndHidesItsButton) {
  start("GameScreen");
  openWonScreen(100, 0, 3);
  // The amount is a fixed 100 and does not depend on the 3 coins of the level: 3 + 100 = 103, then
  // 203 after the second call.
  won().showCoinReward();
  EXPECT_EQ(stored("coin_num"), 103);
  EXPECT_TRUE(active("CoinReward"));
  EXPECT_FALSE(active("CoinRewardBtn"));
  // A second control bound to it pays again.
  won().showCoinReward();
  EXPECT_EQ(stored("coin_num"), 203);
  // The won sound is absent because openWonScreen cleared the recorder after it.
  EXPECT_EQ(soundsPlayed(), (Strings{"coin", "coin"}));
  // These frames would carry out a pending scene load. The panel is still open after them, so the
  // reward did not leave the screen.
  frames(2);
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_TRUE(active("WonPanel"));
  EXPECT_EQ(countAdShows(), 0u);
}

// --- GameOverScript

TEST_F(ResultScreensTest, OverSetupOpensTheScreenWithTheScore) {
  start("GameScreen");
  // Activated first, then given the score.
  noteMoment() = [this](const std::string& what) {
    journal().push_back(what + " | points '" + component<platform::RichText>("overPoints").text + "'");
  };
  over().Setup(40, 9, 9);
  noteMoment() = nullptr;
  EXPECT_EQ(journal(), Strings{"shown OverPanel | points ''"});
  // Setup on a panel that is already open replaces the text, and a negative score keeps its sign.
  for (const auto& [score, text] : {std::pair{40, "Score 40"}, std::pair{-4, "Score -4"}}) {
    over().Setup(score, 9, 9);
    EXPECT_TRUE(active("OverPanel"));
    EXPECT_EQ(component<platform::RichText>("overPoints").text, text);
  }
  // The 9 diamonds and 9 coins passed in are not stored: unlike the won screen, this Setup writes
  // no currencies.
  EXPECT_FALSE(store().hasKey("diamond_num"));
  EXPECT_FALSE(store().hasKey("coin_num"));
}

// --- The buttons that leave a result screen for the game scene again: the order of their steps

struct ReloadingButton {
  const char* name;
  bool wonScreen;
  std::function<void(ResultScreensTest&)> press;
  bool rewardedVideoFill;
  Strings journal;
  Strings adShows;
  bool screenStaysUp;
  // The game-over screen stores no level.
  std::optional<std::int32_t> storedLevel;
};

std::ostream& operator<<(std::ostream& out, const ReloadingButton& button) { return out << button.name; }

class ReloadingButtonTest : public ResultScreensTest, public ::testing::WithParamInterface<ReloadingButton> {};

// Each press runs with the screen up and the game paused behind it; afterwards time runs again and the game
// scene is a new one.
TEST_P(ReloadingButtonTest, StepsInOrderThenTheGameSceneLoadsAgain) {
  const ReloadingButton& button = GetParam();
  start("GameScreen");
  if (!button.rewardedVideoFill) engine().ads().setFill("rewardedVideo", false);
  if (button.wonScreen) {
    openWonScreen(100, 0, 3);
  } else {
    openOverScreen();
  }
  platform::Ref<ZibGameController> before = ZibGameController::Instance;

  EXPECT_EQ(watch([&] { button.press(*this); }), button.journal);
  EXPECT_EQ(adRequests("show"), button.adShows);
  EXPECT_EQ(active(button.wonScreen ? "WonPanel" : "OverPanel"), button.screenStaysUp);
  EXPECT_EQ(stored("usr_curr_level"), button.storedLevel);
  EXPECT_EQ(timeScale(), 1.0f);
  expectReloaded(before);
}

const std::string kRewardedRestart =
    "log Rewarded video ads restart ShowRewardedVideo | scale 0 | ads 0 | level 1 | restart False | ";

INSTANTIATE_TEST_SUITE_P(
    ResultScreens, ReloadingButtonTest,
    ::testing::Values(
        // Clicks, asks for an interstitial, refreshes the controller, then hides and loads.
        ReloadingButton{"PlayNextLevel",
                        true,
                        [](ResultScreensTest& test) { test.won().playNextLevel(); },
                        true,
                        {"sound click | scale 0 | ads 0 | level 1 | restart False | coins 3 | stored 2",
                         "sound levelup | scale 0 | ads 1 | level 2 | restart False | coins 3 | stored 2",
                         "hidden | scale 0 | ads 1 | level 2 | restart False | coins 3 | stored 2"},
                        {"video with options"},
                        false,
                        2},
        // Pays first, then asks for the video, refreshes, clicks, hides and loads.
        ReloadingButton{"PlayNextLevelReward",
                        true,
                        [](ResultScreensTest& test) { test.won().playNextLevelReward(); },
                        true,
                        {kRewardedRestart + "coins 6 | stored 2",
                         "sound levelup | scale 0 | ads 1 | level 2 | restart True | coins 6 | stored 2",
                         "sound click | scale 0 | ads 1 | level 2 | restart True | coins 6 | stored 2",
                         "hidden | scale 0 | ads 1 | level 2 | restart True | coins 6 | stored 2"},
                        {"rewardedVideo without options"},
                        false,
                        2},
        // The same, but the screen stays up.
        ReloadingButton{"PlayNextLevelCoinReward",
                        true,
                        [](ResultScreensTest& test) { test.won().playNextLevelCoinReward(); },
                        true,
                        {kRewardedRestart + "coins 6 | stored 2",
                         "sound levelup | scale 0 | ads 1 | level 2 | restart True | coins 6 | stored 2",
                         "sound click | scale 0 | ads 1 | level 2 | restart True | coins 6 | stored 2"},
                        {"rewardedVideo without options"},
                        true,
                        2},
        // Clicks, then steps the stored level back, without advertisement.
        ReloadingButton{"WonRestart",
                        true,
                        [](ResultScreensTest& test) { test.won().RestartButton(); },
                        true,
                        {"sound click | scale 0 | ads 0 | level 1 | restart False | coins 3 | stored 2"},
                        {},
                        true,
                        1},
        // Asks for the video, loads, hides, then resets the time scale.
        ReloadingButton{"OverRestart",
                        false,
                        [](ResultScreensTest& test) { test.over().RestartButton(); },
                        true,
                        {kRewardedRestart + "coins 0 | stored 1",
                         "hidden | scale 0 | ads 1 | level 1 | restart True | coins 0 | stored 1"},
                        {"rewardedVideo without options"},
                        false,
                        std::nullopt},
        // With no video to show, the controller reloads the running scene at once and the screen's own load
        // of the game scene follows in the same press.
        ReloadingButton{"OverRestartWithoutAVideo",
                        false,
                        [](ResultScreensTest& test) { test.over().RestartButton(); },
                        false,
                        {kRewardedRestart + "coins 0 | stored 1",
                         "log Rewarded video ads restart | scale 0 | ads 0 | level 1 | restart True | coins 0 | "
                         "stored 1",
                         "hidden | scale 0 | ads 0 | level 1 | restart True | coins 0 | stored 1"},
                        {},
                        false,
                        std::nullopt}),
    [](const ::testing::TestParamInfo<ReloadingButton>& info) { return std::string(info.param.name); });

TEST_F(ResultScreensTest, RestartWithGemSpendsOneDiamondOrFallsBackToTheVideo) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> diamonds;
    std::optional<std::int32_t> diamondsAfter;
    Strings journal;
    Strings shows;
  };
  const std::string video =
      "log Rewarded video ads restart ShowRewardedVideo | scale 0 | ads 0 | level 1 | "
      "restart False | coins 0 | stored 1";
  for (const Case& test : {
           Case{"none stored",
                std::nullopt,
                std::nullopt,
                {video, "hidden | scale 0 | ads 1 | level 1 | restart True | coins 0 | stored 1"},
                {"rewardedVideo without options"}},
           Case{"zero",
                0,
                0,
                {video, "hidden | scale 0 | ads 1 | level 1 | restart True | coins 0 | stored 1"},
                {"rewardedVideo without options"}},
           Case{"three", 3, 2, {"hidden | scale 0 | ads 0 | level 1 | restart False | coins 0 | stored 1"}, {}},
           Case{"one", 1, 0, {"hidden | scale 0 | ads 0 | level 1 | restart False | coins 0 | stored 1"}, {}},
       }) {
    SCOPED_TRACE(test.name);
    start("GameScreen");
    if (test.diamonds) store().setInt("diamond_num", *test.diamonds);
    openOverScreen();
    platform::Ref<ZibGameController> before = ZibGameController::Instance;
    EXPECT_EQ(watch([&] { over().RestartWithGem(); }), test.journal);
    EXPECT_EQ(stored("diamond_num"), test.diamondsAfter);
    EXPECT_EQ(adRequests("show"), test.shows);
    EXPECT_EQ(timeScale(), 1.0f);
    expectReloaded(before);
  }
}

}  // namespace
}  // namespace screenstest
