// The controller's advertising against the simulated service: set-up and the banner routine, the
// interstitial and its result callback, the rewarded video and its restart, the listener's reports.
#include <algorithm>
#include <fstream>

#include "gameplay/ControllerFixture.hpp"
#include "platform/core/Clock.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "screens/PublicConstString.hpp"

namespace gameplaytest {
namespace {

using platform::LogLevel;
using platform::ShowResult;

// Drives the real controller through whole engine frames of 0.25 s and checks the simulated
// service's state, the captured log lines and whether the scene was reloaded. The usual path is
// start(), five frames so that set-up and the first banner are over, a show call, then two frames
// for the result and any reload. A scripted fill or outcome picks the branch under test.
class ControllerAdsTest : public ControllerFixture {
 protected:
  // The base constructor has already copied the game's own ads.json, so this one replaces it
  // before start() builds the engine.
  ControllerAdsTest() {
    // Set-up completes at the start of frame 3, between two of the banner routine's polls (frames 0, 2, 4).
    std::ofstream(dataDir_ / "ads.json") << R"({"setupFrames": 3, "showFrames": 0, "outcome": "Finished",
      "placements": {"video": {"fill": true}, "rewardedVideo": {"fill": true}, "game_play_banner": {"fill": true}}})";
  }
  platform::SimulatedAdService& ads() { return engine().ads(); }
  // The controller is replaced when the scene was reloaded at the end of the last frame.
  bool reloaded(const platform::Ref<Quorrel::ZibGameController>& before) {
    // The Ref tests false once its controller is destroyed. Asking for a live controller as well
    // tells a reload from a move to the menu scene, which has none.
    return !before && firstLive("GameController");
  }
  // `from` is a count of Info lines taken earlier. The capture must not be cleared in between, or
  // the start would lie past the end.
  std::vector<std::string> infoSince(std::size_t from) {
    std::vector<std::string> all = lines(LogLevel::Info);
    return {all.begin() + static_cast<long>(from), all.end()};
  }
};

// At 0.25 s a frame, half a second is two frames. The poll in frame 2 comes before set-up
// completes in frame 3, so the banner has to wait for frame 4.
TEST_F(ControllerAdsTest, SceneStartRegistersInitialisesAndPollsForTheBannerEveryHalfSecond) {
  start();
  frame();
  EXPECT_EQ(ads().listenerCount(), 1u);
  EXPECT_EQ(ads().gameId(), PublicConstString::gameId());
  EXPECT_FALSE(ads().testMode());
  frames(3);  // set-up has completed in frame 3, the next poll is in frame 4
  EXPECT_TRUE(ads().isInitialized());
  EXPECT_FALSE(ads().banner().visible);
  frame();
  EXPECT_TRUE(ads().banner().visible);
  EXPECT_EQ(ads().banner().placement, "game_play_banner");
  EXPECT_EQ(ads().banner().position, platform::BannerPosition::BottomCenter);
}

// Set-up counts frames and completes during the pause, but the routine's half-second wait counts
// scaled time and stands still. After resuming, two frames of 0.25 s use it up.
TEST_F(ControllerAdsTest, AtTimeScaleZeroTheBannerWaitsUntilTimeRunsAgain) {
  start();
  frame();
  send("PauseGame");
  frames(12);
  EXPECT_TRUE(ads().isInitialized());
  EXPECT_FALSE(ads().banner().visible);
  send("resumeGame");
  frames(2);
  EXPECT_TRUE(ads().banner().visible);
}

TEST_F(ControllerAdsTest, ARewardedVideoThatIsNotReadyRestartsAtOnceAndLogsBothLines) {
  beforeSceneLoad = [](platform::Engine& engine) { engine.ads().setFill("rewardedVideo", false); };
  start();
  frames(5);
  // Counted after the opening frames, so the comparison sees just what the call itself logs. No
  // frame may run before that comparison, since each one adds Info lines of its own.
  const std::size_t from = lines(LogLevel::Info).size();
  platform::Ref<Quorrel::ZibGameController> before = &gc();
  Quorrel::ZibGameController::Instance->ShowRewardedVideo(true);
  EXPECT_TRUE(gc().isRestart);
  EXPECT_EQ(infoSince(from),
            (std::vector<std::string>{"Rewarded video ads restart ShowRewardedVideo", "Rewarded video ads restart"}));
  // The restart is only requested during the call: the old controller is still readable above, and
  // is replaced when this frame ends.
  frame();
  EXPECT_TRUE(reloaded(before));
}

// Only Finished together with a set flag reloads. Finished without it logs the same line and
// stays, Skipped logs nothing that is checked here, and Failed gives a warning even with the flag
// set.
TEST_F(ControllerAdsTest, AFinishedRewardedVideoRestartsWhileIsRestartIsSetAndOtherOutcomesDoNot) {
  struct Case {
    ShowResult outcome;
    bool restart;
    bool reloads;
    LogLevel level;
    const char* line;
  };
  for (const Case& c :
       {Case{ShowResult::Finished, true, true, LogLevel::Info, "Rewarded video ads restart OnAdFinished"},
        Case{ShowResult::Finished, false, false, LogLevel::Info, "Rewarded video ads restart OnAdFinished"},
        Case{ShowResult::Skipped, true, false, LogLevel::Info, nullptr},
        Case{ShowResult::Failed, true, false, LogLevel::Warning, "The ad did not finish due to an error."}}) {
    SCOPED_TRACE(::testing::Message() << platform::showResultName(c.outcome) << " " << c.restart);
    capture_.clear();
    start();
    frames(5);
    // Taken before the show call, because gc() looks the controller up by tag and would return the
    // new one after a reload.
    platform::Ref<Quorrel::ZibGameController> before = &gc();
    ads().setNextOutcome(c.outcome);
    gc().ShowRewardedVideo(c.restart);
    frames(2);
    EXPECT_EQ(reloaded(before), c.reloads);
    if (c.line != nullptr) {
      EXPECT_EQ(count(c.level, c.line), 1u);
    }
    // This line belongs to the path for a video that is not ready. The count matches whole lines,
    // so the longer OnAdFinished line does not add to it.
    EXPECT_EQ(count(LogLevel::Info, "Rewarded video ads restart"), 0u);
    // Ends this case's engine so that the next start() builds a fresh one, with set-up running
    // from frame 0 again.
    engine_.reset();
  }
}

// The flag does not survive the reload. The interstitial's finish also reaches the listener's
// OnAdFinished, which would reload again if the flag were still set, so `before` staying alive
// shows that it only logged.
TEST_F(ControllerAdsTest, AfterAReloadTheNewControllerOnlyLogsAFinishedVideo) {
  start();
  frames(5);
  gc().ShowRewardedVideo(true);
  frames(2);  // finished, restarted
  EXPECT_FALSE(gc().isRestart);
  gc().ShowInterstitialAd();
  platform::Ref<Quorrel::ZibGameController> before = &gc();
  frames(2);
  EXPECT_TRUE(before);
  EXPECT_EQ(ads().listenerCount(), 1u);  // the old controller left, the new one registered
}

TEST_F(ControllerAdsTest, TheInterstitialReportsThroughItsCallbackThenTheListener) {
  struct Case {
    ShowResult outcome;
    LogLevel level;
    const char* callbackLine;
  };
  for (const Case& c : {Case{ShowResult::Finished, LogLevel::Info, "The ad was successfully shown."},
                        Case{ShowResult::Skipped, LogLevel::Info, "The ad was skipped before reaching the end."},
                        Case{ShowResult::Failed, LogLevel::Error, "The ad failed to be shown."}}) {
    SCOPED_TRACE(platform::showResultName(c.outcome));
    capture_.clear();
    start();
    frames(5);
    ads().setNextOutcome(c.outcome);
    gc().ShowInterstitialAd();
    frames(2);
    EXPECT_EQ(count(c.level, c.callbackLine), 1u);
    // Both lines are Info for this outcome, so their positions in one list give their order. The
    // Failed callback logs at Error level and could not be compared this way.
    if (c.outcome == ShowResult::Finished) {
      const std::vector<std::string> info = lines(LogLevel::Info);
      auto callback = std::find(info.begin(), info.end(), c.callbackLine);
      auto listener = std::find(info.begin(), info.end(), "Rewarded video ads restart OnAdFinished");
      EXPECT_LT(callback, listener);
    }
    engine_.reset();
  }
}

// Switches off the fill of "video" alone, the placement the interstitial uses. A null showing()
// means that no ad was started.
TEST_F(ControllerAdsTest, AnInterstitialThatIsNotReadyOnlyLogs) {
  beforeSceneLoad = [](platform::Engine& engine) { engine.ads().setFill("video", false); };
  start();
  frames(5);
  gc().ShowInterstitialAd();
  frames(2);
  EXPECT_EQ(count(LogLevel::Info, "Interstitial ad not ready at the moment! Please try again later!"), 1u);
  EXPECT_EQ(ads().showing(), nullptr);
}

TEST_F(ControllerAdsTest, AServiceErrorIsLoggedWithItsText) {
  start();
  frames(5);
  ads().injectError("no network");
  frame();
  EXPECT_EQ(count(LogLevel::Info, "video ads is message no network"), 1u);
}

// ExitButton loads the menu scene, which has no objects. No new controller registers, so the count
// falls to 0 instead of returning to 1 as it does after a reload.
TEST_F(ControllerAdsTest, TheControllerLeavesTheServiceWhenItIsDestroyed) {
  start();
  frame();
  EXPECT_EQ(ads().listenerCount(), 1u);
  send("ExitButton");
  frame();
  EXPECT_EQ(ads().listenerCount(), 0u);
}

}  // namespace
}  // namespace gameplaytest
