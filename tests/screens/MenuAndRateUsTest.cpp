/*
 * Runs the menu and rate-us behaviours in small scenes written as JSON and checks what they leave
 * behind: labels, the current scene, stored values, toasts, log lines, advertising requests and
 * the quit request. A test starts a scene, sets stored values, presses the back key or calls a
 * button's method directly, then advances frames so that scene loads and key presses take effect.
 * The two scripts are linked through the stored "is_rated" value: the rate-us scene writes it and
 * the menu's back key acts on it.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.hpp"
#include "screens/MainMenuScript.hpp"
#include "screens/PublicConstString.hpp"
#include "screens/RateUsScript.hpp"
#include "screens/ScreenFixture.hpp"

namespace screenstest {
namespace {

using platform::RuntimePlatform;
using Strings = std::vector<std::string>;

nlohmann::json menuScene() {
  using nlohmann::json;
  // The "ref" entries point at ids, whereas the tests look objects up by name, so both have to be
  // kept in step with their users.
  return json::array({
      {{"id", "coins"}, {"name", "Coins"}, {"components", {{{"type", "RichText"}}}}},
      {{"id", "diamonds"}, {"name", "Diamonds"}, {"components", {{{"type", "RichText"}}}}},
      {{"id", "score"}, {"name", "Score"}, {"components", {{{"type", "Text"}}}}},
      {{"name", "Menu"},
       {"components",
        {{{"type", "MainMenuScript"},
          {"diamondNumber", {{"ref", "diamonds"}}},
          {"coinNumber", {{"ref", "coins"}}},
          {"userScore", {{"ref", "score"}}}}}}},
  });
}

nlohmann::json rateUsScene() {
  return nlohmann::json::array({{{"name", "RateUs"}, {"components", {{{"type", "RateUsScript"}}}}}});
}

// Writes both scenes before any test body runs, since start and loadScene ask for them by name and
// the back key moves from one to the other.
class MenuAndRateUsTest : public ScreenFixture {
 protected:
  MenuAndRateUsTest() {
    writeScene("MenuScreen", menuScene());
    writeScene("RateUsScreen", rateUsScene());
  }
  MainMenuScript& menu() { return component<MainMenuScript>("Menu"); }
  // Also used for the RichText labels, so the lookup by platform::Text has to accept that type
  // too.
  std::string text(const std::string& name) { return component<platform::Text>(name).text; }
  // One press of the back key: down in one frame, up in the next.
  void pressBack() {
    engine().input().keyDown(platform::Input::kBackKey);
    frames(1);
    // The release needs a frame of its own, so that a following call counts as a new press and not
    // as the same key still held.
    engine().input().keyUp(platform::Input::kBackKey);
    frames(1);
  }
  // Expands each history entry by its count: a text with count 2 becomes two list items, so tests
  // can compare how often a toast was asked for. The result refers to a member that the next call
  // refills.
  const Strings& toastHistory() {
    toasts_.clear();
    for (const auto& entry : engine().toasts().history()) {
      for (std::int64_t i = 0; i < entry.count; ++i) toasts_.push_back(entry.text);
    }
    return toasts_;
  }
  bool quit() { return engine().system().quitRequested(); }

  Strings toasts_;
};

// --- MainMenuScript at scene start

TEST_F(MenuAndRateUsTest, MenuShowsTheStoredCurrenciesInFourDigitsAndTheBestScore) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> coins, diamonds, best;
    const char *coinText, *diamondText, *scoreText;
  };
  // Values are padded with zeros to at least four digits and never cut: 7 becomes "0007" and 12345
  // stays whole. The sign comes on top of the four digits, so -7 becomes "-0007". The best score
  // is not padded. An absent optional leaves the key unwritten.
  for (const Case& test : {
           Case{"fresh installation", {}, {}, {}, "0000", "0000", "SCORE : 0"},
           Case{"short and long", 7, 12345, 900, "0007", "12345", "SCORE : 900"},
           Case{"four digits and a negative", 1000, -7, -15, "1000", "-0007", "SCORE : -15"},
       }) {
    SCOPED_TRACE(test.name);
    // Starting in the other scene lets the values be stored before the menu loads and fills its
    // labels.
    start("RateUsScreen");
    if (test.coins) store().setInt("coin_num", *test.coins);
    if (test.diamonds) store().setInt("diamond_num", *test.diamonds);
    if (test.best) store().setInt("user_score", *test.best);
    engine().world().loadScene("MenuScreen");
    frames(2);
    EXPECT_EQ(text("Coins"), test.coinText);
    EXPECT_EQ(text("Diamonds"), test.diamondText);
    EXPECT_EQ(text("Score"), test.scoreText);
  }
}

TEST_F(MenuAndRateUsTest, MenuSetsUpTheAdvertisingServiceWithTheGameIdOutOfTestMode) {
  start("MenuScreen");
  // Asserted, not expected, because the next line indexes the first request.
  ASSERT_EQ(adRequests("initialize").size(), 1u);
  EXPECT_EQ(adRequests("initialize")[0], ": game id " + PublicConstString::gameId() + ", test mode False");
  EXPECT_EQ(engine().ads().gameId(), PublicConstString::gameId());
  EXPECT_FALSE(engine().ads().testMode());
  // The menu listens to nothing and shows no banner.
  EXPECT_EQ(engine().ads().listenerCount(), 0u);
  EXPECT_FALSE(engine().ads().banner().visible);
}

// --- MainMenuScript's back key on Android

TEST_F(MenuAndRateUsTest, BackKeyBeforeRatingLeadsToRateUsEveryTime) {
  start("MenuScreen", RuntimePlatform::Android);
  // The second round shows that merely visiting the rate-us scene does not count as rating:
  // nothing was stored, so the menu leads there again.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    // The load is asked in the frame of the press and carried out at its end.
    engine().input().keyDown(platform::Input::kBackKey);
    frames(1);
    EXPECT_EQ(scene(), "RateUsScreen");
    // Still held when the rate-us scene runs: no new press there, so no quit.
    frames(1);
    engine().input().keyUp(platform::Input::kBackKey);
    frames(1);
    EXPECT_EQ(scene(), "RateUsScreen");
    component<RateUsScript>("RateUs").openMainScreen();
    frames(2);
    EXPECT_EQ(scene(), "MenuScreen");
  }
  EXPECT_FALSE(quit());
  EXPECT_TRUE(toastHistory().empty());
}

TEST_F(MenuAndRateUsTest, BackKeyAfterRatingAsksOnceThenQuitsOnTheNextPressHoweverLater) {
  start("MenuScreen", RuntimePlatform::Android);
  // Stored after the menu has started, so the script must look the value up at the press and not
  // keep a copy from scene start.
  store().setInt("is_rated", 1);

  // Held over many frames: one press.
  engine().input().keyDown(platform::Input::kBackKey);
  frames(30);
  engine().input().keyUp(platform::Input::kBackKey);
  frames(1);
  EXPECT_EQ(toastHistory(), Strings{"Press again to exit"});
  EXPECT_EQ(menu().exitPressTime, 1);
  EXPECT_FALSE(quit());
  EXPECT_FALSE(logged("Quite"));

  // 60 * 60 * 3 = 10800 frames, three minutes at 60 frames a second. The first press must not
  // expire in that time.
  frames(60 * 60 * 3);  // three minutes
  EXPECT_FALSE(quit());
  pressBack();
  EXPECT_TRUE(logged("Quite"));
  EXPECT_TRUE(quit());
  EXPECT_EQ(scene(), "MenuScreen");
  EXPECT_EQ(toastHistory(), Strings{"Press again to exit"});
}

TEST_F(MenuAndRateUsTest, TheExitCountStartsAgainWithEachMenuVisit) {
  start("MenuScreen", RuntimePlatform::Android);
  store().setInt("is_rated", 1);
  pressBack();
  // Loading the scene again brings a new MainMenuScript whose exitPressTime starts from zero,
  // while the rating stays in the store. If the count outlived the scene, the next press would
  // quit.
  engine().world().loadScene("MenuScreen");
  frames(1);
  pressBack();
  EXPECT_FALSE(quit());
  EXPECT_EQ(toastHistory(), (Strings{"Press again to exit", "Press again to exit"}));
}

// On every other platform the back key does nothing, in the menu and in the rate-us scene.
TEST_F(MenuAndRateUsTest, BackKeyDoesNothingOffAndroid) {
  for (RuntimePlatform running : platform::kAllPlatforms) {
    if (running == RuntimePlatform::Android) continue;
    SCOPED_TRACE(std::string(platform::platformName(running)));
    for (const char* where : {"MenuScreen", "RateUsScreen"}) {
      // Both values matter because on Android they take different branches: 0 leads to the rate-us
      // scene, 1 to the toast. Two presses follow, since a rated menu there needs two to quit.
      for (int rated : {0, 1}) {
        start(where, running);
        store().setInt("is_rated", rated);
        pressBack();
        pressBack();
        EXPECT_EQ(scene(), where);
        EXPECT_FALSE(quit());
        EXPECT_TRUE(toastHistory().empty());
      }
    }
  }
}

// --- MainMenuScript's buttons

TEST_F(MenuAndRateUsTest, ComingSoonAsksForTwoInterstitialsPerMenuVisitAndAlwaysShowsTheToast) {
  start("MenuScreen");
  for (int press = 0; press < 3; ++press) {
    menu().commingSoonMessage();
    frames(2);  // the shown advertisement ends, so the next one could be shown
  }
  // Three presses give two requests but three toasts: the limit applies to the advertisement
  // alone.
  EXPECT_EQ(adRequests("show"), (Strings{"video without options", "video without options"}));
  EXPECT_EQ(menu().NoofAdShows, 2);
  EXPECT_EQ(toastHistory(), Strings(3, "This Feature Comming Soon!!"));

  engine().world().loadScene("MenuScreen");
  frames(1);
  for (int press = 0; press < 3; ++press) {
    menu().commingSoonMessage();
    frames(2);
  }
  // The requests add up over both visits, 2 + 2 = 4, so the limit starts again with the new menu.
  EXPECT_EQ(adRequests("show").size(), 4u);
}

TEST_F(MenuAndRateUsTest, AnInterstitialThatIsNotReadyIsLoggedAndStillCounts) {
  start("MenuScreen");
  // The limit counts attempts, not advertisements shown. Two failed tries use up the visit's
  // allowance, so the third press asks for nothing even though the placement can be filled again.
  engine().ads().setFill("video", false);
  menu().commingSoonMessage();
  menu().commingSoonMessage();
  EXPECT_EQ(menu().NoofAdShows, 2);
  EXPECT_EQ(countAdShows(), 0u);
  engine().ads().setFill("video", true);
  menu().commingSoonMessage();
  EXPECT_EQ(countAdShows(), 0u);
  EXPECT_TRUE(logged("Interstitial ad not ready at the moment! Please try again later!"));
}

// Readiness is asked of the service's default placement; what is shown is the interstitial's placement.
TEST_F(MenuAndRateUsTest, InterstitialReadinessIsThatOfTheDefaultPlacement) {
  struct Case {
    const char* name;
    bool defaultFill;
    bool interstitialFill;
    Strings shows;
  };
  for (const Case& test : {
           Case{"default ready, interstitial not", true, false, {"video without options: no fill"}},
           Case{"interstitial ready, default not", false, true, {}},
       }) {
    SCOPED_TRACE(test.name);
    // Makes the default placement differ from "video"; if they were the same, the two fill flags
    // could not be told apart. It is written before start so that the engine picks it up.
    write("ads.json", R"({"setupFrames": 0, "showFrames": 0, "defaultPlacement": "rewardedVideo",
      "outcome": "Finished", "placements": {"video": {"fill": true}, "rewardedVideo": {"fill": true},
                                             "game_play_banner": {"fill": true}}})");
    start("MenuScreen");
    engine().ads().setFill("rewardedVideo", test.defaultFill);
    engine().ads().setFill("video", test.interstitialFill);
    capture_.clear();
    menu().ShowInterstitialAd();
    EXPECT_EQ(adRequests("show"), test.shows);
    // An empty list of expected shows also means that the "not ready" line is expected. In the
    // first case the request goes out and fails for lack of fill, without that line; in the second
    // no request is made.
    EXPECT_EQ(logged("Interstitial ad not ready at the moment! Please try again later!"), test.shows.empty());
  }
}

TEST_F(MenuAndRateUsTest, MenuQuitsAndOpensTheVideoChannel) {
  start("MenuScreen");
  menu().openEntertainMent();
  EXPECT_EQ(engine().system().openedAddresses(), Strings{PublicConstString::entertainMentLink()});
  EXPECT_FALSE(quit());
  menu().QuiteGame();
  EXPECT_TRUE(logged("Quite"));
  EXPECT_TRUE(quit());
}

// --- RateUsScript

// Nothing comes back from opening the page, so the rating is remembered even when the system cannot open it.
TEST_F(MenuAndRateUsTest, RateUsOpensTheStorePageAndRemembersItThenTheMenuBackKeyAsksToExit) {
  for (const bool pageOpens : {true, false}) {
    SCOPED_TRACE(pageOpens ? "page opens" : "page cannot be opened");
    // Set before start, so the engine of this round runs with the chosen outcome. The address is
    // recorded in both rounds, and the single-entry lists below rely on each start beginning with
    // an empty history.
    openerFails_ = !pageOpens;
    start("RateUsScreen", RuntimePlatform::Android);
    component<RateUsScript>("RateUs").RateusOnAppStore();
    EXPECT_EQ(engine().system().openedAddresses(), Strings{PublicConstString::gameLink()});
    EXPECT_EQ(store().getInt("is_rated", 0), 1);
    frames(2);
    EXPECT_EQ(scene(), "RateUsScreen");

    component<RateUsScript>("RateUs").openMainScreen();
    frames(2);
    EXPECT_EQ(scene(), "MenuScreen");
    // The toast, in place of a move to the rate-us scene, shows that the stored rating has reached
    // the menu.
    pressBack();
    EXPECT_EQ(scene(), "MenuScreen");
    EXPECT_EQ(toastHistory(), Strings{"Press again to exit"});
  }
}

TEST_F(MenuAndRateUsTest, RateUsBackKeyQuitsOnAndroidRatedOrNot) {
  for (int rated : {0, 1}) {
    SCOPED_TRACE(rated);
    start("RateUsScreen", RuntimePlatform::Android);
    store().setInt("is_rated", rated);
    // Drops earlier log lines, so the previous round's message cannot satisfy the check below.
    capture_.clear();
    // One press is enough here, unlike in the rated menu, which asks first.
    pressBack();
    EXPECT_TRUE(logged("app from back Quite"));
    EXPECT_TRUE(quit());
  }
}

TEST_F(MenuAndRateUsTest, RateUsExitButtonQuits) {
  start("RateUsScreen");
  component<RateUsScript>("RateUs").exitGame();
  EXPECT_TRUE(quit());
  // Quitting is only a request, so the scene stays loaded and can still be inspected.
  EXPECT_EQ(scene(), "RateUsScreen");
}

}  // namespace
}  // namespace screenstest
