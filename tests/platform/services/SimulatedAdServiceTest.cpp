/*
 * Drives a simulated advertising service through the frames of a test world and compares what it
 * calls back with exact journals of strings. The fixture adds a frame marker and then the service
 * to the world, and small behaviours act as the game: they register as listeners, show from their
 * update and write what they hear into the shared journal. Requests made in one frame are queued
 * and come back at the start of a later one, so the tests alternate between acting, stepping
 * frames and comparing. The last tests leave the world out and check how the service's
 * configuration is read from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/SimulatedAdService.hpp"
#include "support/WorldFixture.hpp"

namespace {

using platform::AdListener;
using platform::AdService;
using platform::BannerPosition;
using platform::ShowOptions;
using platform::ShowResult;
using platform::SimulatedAdConfig;
using platform::SimulatedAdService;
using Strings = std::vector<std::string>;

// Writes "frame N" when a frame starts (just before the ad service's step) and "input" at the next step, so
// a journal shows in which step of which frame each callback ran.
class FrameMarks final : public platform::WorldSystem {
 public:
  FrameMarks(platform::World& world, Strings& journal) : world_(world), journal_(journal) {}
  void deliverCallbacks() override { journal_.push_back("frame " + std::to_string(world_.clock().frame())); }
  void sampleInput() override { journal_.push_back("input"); }

 private:
  platform::World& world_;
  Strings& journal_;
};

// A behaviour that uses the service as the game does: it listens from its start, can show from its update
// with a result callback bound to itself, and leaves the service when destroyed.
class AdUser final : public platform::Behaviour, public AdListener {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<AdUser>("AdUser");
    return info;
  }

  // Must be set before the behaviour first runs, because note() dereferences it unchecked; user()
  // sets it before waking the object.
  Strings* journal = nullptr;
  bool listen = true;
  // Cleared to leave the registration behind when the object goes, so that the service has to drop
  // it by itself.
  bool removeOnDestroy = true;
  std::string showInUpdate;    // a placement to show in the next update, once
  std::string showFromResult;  // a placement to show from inside the result callback, once

  void start() override {
    if (listen) service().addListener(*this);
  }
  void update() override {
    if (showInUpdate.empty()) return;
    // Emptied before the show, so later updates do not ask again until a test sets another
    // placement.
    const std::string placement = std::exchange(showInUpdate, {});
    note("show " + placement);
    // Binding ties the result callback to this object, which is what lets the service drop it once
    // the object has been destroyed.
    service().show(placement, ShowOptions::bound(*this, &AdUser::handleResult));
    note("show returned");
  }
  void onDestroy() override {
    if (removeOnDestroy) service().removeListener(*this);
  }

  void handleResult(ShowResult result) {
    note("result " + std::string(platform::showResultName(result)));
    // The field is emptied before the call, so a chain of shows ends after one link. This show
    // passes no options, so its outcome reaches the listeners but gives no "result" line.
    if (!showFromResult.empty()) service().show(std::exchange(showFromResult, {}));
  }
  void onReady(const std::string& placement) override { note("ready " + placement); }
  void onDidError(const std::string& message) override { note("error " + message); }
  void onDidStart(const std::string& placement) override { note("started " + placement); }
  void onDidFinish(const std::string& placement, ShowResult result) override {
    note("finished " + placement + " " + std::string(platform::showResultName(result)));
  }

 private:
  // Looked up at each call and dereferenced unchecked, so the service has to exist before a user
  // starts. That is why tests call ads() before user().
  AdService& service() { return *registry().service<AdService>(); }
  void note(const std::string& text) { journal->push_back(gameObject().name() + ": " + text); }
};

class SimulatedAdServiceTest : public testsupport::WorldFixture {
 protected:
  ~SimulatedAdServiceTest() override {
    // Objects leave the service in onDestroy, so the world goes first.
    world_.reset();
  }

  // Builds the service on the first call and returns that same one afterwards. A config passed to
  // a later call is ignored until restart() has dropped the service.
  SimulatedAdService& ads(SimulatedAdConfig config = {}) {
    if (!ads_) {
      marks_ = std::make_unique<FrameMarks>(world(), journal_);
      ads_ = std::make_unique<SimulatedAdService>(world().objects(), std::move(config));
      // The marker goes in before the service, so that "frame N" is written ahead of the callbacks
      // the service delivers in that frame.
      world().addSystem(*marks_);
      world().addSystem(*ads_);
    }
    return *ads_;
  }
  // A fresh world and service, for the next case of a table.
  void restart() {
    // The world goes before the service here too, since destroying it runs the users' onDestroy,
    // which still reaches the service. The next call of world() works on a new one, with frames
    // counted from 0 again.
    world_.reset();
    ads_.reset();
    marks_.reset();
    journal_.clear();
  }
  // The user is not a listener yet when this returns: it registers in its start, which runs in the
  // next frame.
  AdUser& user(const std::string& name) {
    platform::GameObject& object = world().objects().createObject(name);
    AdUser& added = object.addComponent<AdUser>();
    added.journal = &journal_;
    world().objects().wake(object);
    return added;
  }
  // Initialised, with the users started (registered as listeners), and the journal cleared.
  void ready() {
    // With the default config one frame is enough for set-up. In a new world that is frame 0,
    // which is why most expected journals begin with "frame 1".
    ads().initialize("1234567", false);
    frames(1);
    journal_.clear();
  }
  Strings operations() const {
    Strings list;
    // A request without a placement leaves a trailing space, as in "initialize ", and the expected
    // strings have to include it. Needs ads() to have been called, as ads_ is used unchecked.
    for (const auto& request : ads_->requests()) list.push_back(request.operation + " " + request.placement);
    return list;
  }

  // Declared first and so destroyed last: marks_ keeps a reference to it.
  Strings journal_;
  std::unique_ptr<FrameMarks> marks_;
  std::unique_ptr<SimulatedAdService> ads_;
};

TEST_F(SimulatedAdServiceTest, CallbacksOfAShowArriveAtTheStartOfTheNextFrameResultBeforeListener) {
  ads();
  AdUser& shower = user("Shower");
  user("Other");
  ready();

  // Set between frames and picked up by the update of frame 1, which runs after the input step;
  // hence "input" comes before the show.
  shower.showInUpdate = "video";
  frames(1);
  // Nothing is called back inside show(), nor later in the frame that asked.
  EXPECT_EQ(journal_, (Strings{"frame 1", "input", "Shower: show video", "Shower: show returned"}));

  journal_.clear();
  frames(1);
  // Reports go out by kind, not by listener: the start to both users, then the result callback to
  // the one that asked, then the finish to both.
  EXPECT_EQ(journal_, (Strings{"frame 2", "Shower: started video", "Other: started video", "Shower: result Finished",
                               "Shower: finished video Finished", "Other: finished video Finished", "input"}));

  journal_.clear();
  frames(2);
  EXPECT_EQ(journal_, (Strings{"frame 3", "input", "frame 4", "input"}));  // one outcome per advertisement
}

TEST_F(SimulatedAdServiceTest, AShowMadeInsideACallbackIsReportedInTheFollowingFrame) {
  ads();
  AdUser& shower = user("Shower");
  ready();
  shower.showInUpdate = "video";
  shower.showFromResult = "video";
  frames(3);
  // Frame 1 asks. Frame 2 reports that show, and its result callback asks again while the batch is
  // being delivered. The new outcome waits for frame 3 instead of joining the running batch, and
  // has no "result" line because the second show carries no callback.
  EXPECT_EQ(journal_, (Strings{"frame 1", "input", "Shower: show video", "Shower: show returned",  //
                               "frame 2", "Shower: started video", "Shower: result Finished",
                               "Shower: finished video Finished", "input",  //
                               "frame 3", "Shower: started video", "Shower: finished video Finished", "input"}));
}

TEST_F(SimulatedAdServiceTest, SetUpCompletesAfterItsFramesOnceAndReportsEveryFilledPlacement) {
  SimulatedAdConfig config;
  config.setupFrames = 3;
  // The pair after a name is fill, then skippable. "empty" has no fill, so it must not appear
  // among the ready reports.
  config.placements = {{"video", {}}, {"rewardedVideo", {true, false}}, {"empty", {false, true}}};
  SimulatedAdService& service = ads(config);
  user("Listener");
  frames(1);  // the listener registers in its start
  journal_.clear();

  service.initialize("1234567", true);
  EXPECT_FALSE(service.isInitialized());
  // Two of the three set-up frames. The third, run after the repeated initialize, has to complete
  // it; had that call restarted the count, two more would still be needed.
  frames(2);
  EXPECT_FALSE(service.isInitialized());
  EXPECT_FALSE(service.isReady());
  service.initialize("1234567", true);  // another scene's set-up does not start the wait again
  frames(1);
  EXPECT_TRUE(service.isInitialized());
  EXPECT_TRUE(service.testMode());
  // Set-up completes at the start of frame 3, before input, and the placements are reported in
  // name order, not in the order listed in the config.
  EXPECT_EQ(journal_, (Strings{"frame 1", "input", "frame 2", "input", "frame 3", "Listener: ready rewardedVideo",
                               "Listener: ready video", "input"}));

  journal_.clear();
  service.initialize("1234567", true);
  frames(1);
  EXPECT_EQ(journal_, (Strings{"frame 4", "input"}));  // already initialised: nothing is reported again
}

TEST_F(SimulatedAdServiceTest, SetUpOfNoFramesCompletesAtOnceButItsReportsWaitForTheNextFrame) {
  SimulatedAdConfig config;
  config.setupFrames = 0;
  SimulatedAdService& service = ads(config);
  user("Listener");
  frames(1);
  journal_.clear();
  service.initialize("1234567", false);
  // The state changes inside initialize(), while the ready report is queued, so a caller never
  // hears a listener callback in the middle of its own call.
  EXPECT_TRUE(service.isInitialized());
  EXPECT_TRUE(journal_.empty());
  frames(1);
  EXPECT_EQ(journal_, (Strings{"frame 1", "Listener: ready video", "input"}));
}

TEST_F(SimulatedAdServiceTest, HeldSetUpCompletesOnlyAfterRelease) {
  SimulatedAdService& service = ads();
  service.holdInitialization();
  service.initialize("1234567", false);
  // Far more frames than the default set-up takes, so it is the hold that keeps the service
  // uninitialised here.
  frames(10);
  EXPECT_FALSE(service.isInitialized());
  EXPECT_FALSE(service.isReady());
  service.releaseInitialization();
  EXPECT_FALSE(service.isInitialized());  // not in mid-operation: at the next frame start
  frames(1);
  EXPECT_TRUE(service.isInitialized());
}

TEST_F(SimulatedAdServiceTest, AGameIdThatIsNotDecimalDigitsIsRefusedThroughTheErrorCallback) {
  SimulatedAdService& service = ads();
  user("Listener");
  frames(1);
  for (const std::string& id : {std::string(""), std::string("12a4567"), std::string(" 1234567")}) {
    journal_.clear();
    service.initialize(id, false);
    // Long enough for set-up to have completed, had the id been accepted.
    frames(3);
    EXPECT_FALSE(service.isInitialized()) << '"' << id << '"';
    // Entry 0 is the "frame N" mark, so the error is entry 1: it was delivered at the start of the
    // first frame after the call.
    EXPECT_EQ(journal_.at(1), "Listener: error Invalid game id '" + id + "': expected a string of decimal digits");
  }
  service.initialize("1234567", false);  // a good id afterwards still sets the service up
  frames(1);
  EXPECT_TRUE(service.isInitialized());
}

TEST_F(SimulatedAdServiceTest, ReadinessFollowsFillPerPlacementAndTheDefaultPlacement) {
  struct Case {
    std::string defaultPlacement;
    bool defaultReady;
  };
  for (const Case& c : {Case{"video", true}, Case{"rewardedVideo", false}, Case{"unknown", false}}) {
    SCOPED_TRACE(c.defaultPlacement);
    SimulatedAdConfig config;
    // isReady() without an argument asks about this placement. With "rewardedVideo" as default it
    // answers false although "video" is ready, and a default that is not in the table is simply
    // not ready.
    config.defaultPlacement = c.defaultPlacement;
    config.placements = {{"video", {}}, {"rewardedVideo", {false, false}}, {"game_play_banner", {}}};
    // Has to come before ads(config), which would otherwise return the previous case's service and
    // ignore the new config.
    restart();
    SimulatedAdService& service = ads(config);
    EXPECT_FALSE(service.isReady("video"));  // nothing is ready before set-up
    ready();
    EXPECT_EQ(service.isReady(), c.defaultReady);
    EXPECT_TRUE(service.isReady("video"));
    EXPECT_FALSE(service.isReady("rewardedVideo"));
    EXPECT_TRUE(service.isReady("game_play_banner"));
    EXPECT_FALSE(service.isReady("vidoe"));  // a misspelt placement has nothing
  }
}

TEST_F(SimulatedAdServiceTest, TheDefaultPlacementIsVideo) {
  SimulatedAdConfig defaults;
  EXPECT_EQ(defaults.defaultPlacement, "video");
  SimulatedAdService& service = ads();
  ready();
  // Fill changes take effect at once, without a frame in between; only the ready report to
  // listeners has to wait.
  service.setFill("video", false);
  EXPECT_FALSE(service.isReady());
  service.setFill("video", true);
  EXPECT_TRUE(service.isReady());
}

TEST_F(SimulatedAdServiceTest, FillThatArrivesAfterSetUpIsReportedReady) {
  SimulatedAdService& service = ads();
  user("Listener");
  ready();
  // The default config fills "video" but not "rewardedVideo", so this call changes something and
  // the next one does not.
  service.setFill("rewardedVideo", true);
  service.setFill("video", true);  // was ready already: no second report
  frames(1);
  EXPECT_EQ(journal_, (Strings{"frame 1", "Listener: ready rewardedVideo", "input"}));
}

TEST_F(SimulatedAdServiceTest, AShowThatCannotBeServedFailsInALaterFrameWithoutAStart) {
  struct Case {
    const char* name;
    bool initialise;
    bool fill;
    bool enabled;
  };
  for (const Case& c : {Case{"not initialised", false, true, true}, Case{"no fill", true, false, true},
                        Case{"switched off", true, true, false}}) {
    SCOPED_TRACE(c.name);
    restart();
    SimulatedAdConfig config;
    // Without an automatic outcome a show that did get on screen would wait for completeShow(), so
    // a result arriving by itself can only be the failure.
    config.automaticOutcome.reset();
    config.placements["video"].fill = c.fill;
    SimulatedAdService& service = ads(config);
    AdUser& shower = user("Shower");
    service.setEnabled(c.enabled);
    if (c.initialise) service.initialize("1234567", false);
    frames(2);
    journal_.clear();
    shower.showInUpdate = "video";
    frames(2);
    // Frames 0 and 1 went into the set-up, so the show is asked in frame 2 and fails in frame 3.
    // There is no "started" line, but the result callback still comes before the listeners'
    // finish.
    EXPECT_EQ(journal_, (Strings{"frame 2", "input", "Shower: show video", "Shower: show returned", "frame 3",
                                 "Shower: result Failed", "Shower: finished video Failed", "input"}));
  }
}

// Off, nothing is ready and the banner goes without an error for the game to report; on again, the filled
// placements report ready as after set-up.
TEST_F(SimulatedAdServiceTest, SwitchedOffNothingIsReadyUntilSwitchedOnAgain) {
  SimulatedAdService& service = ads();
  user("Listener");
  ready();
  service.showBanner("video");
  ASSERT_TRUE(service.banner().visible);
  service.setEnabled(false);
  EXPECT_FALSE(service.banner().visible);
  EXPECT_FALSE(service.isReady());
  EXPECT_FALSE(service.isReady("video"));
  service.showBanner("video");
  EXPECT_FALSE(service.banner().visible);
  frames(1);
  // Neither the hidden banner nor the refused one gave an error line; the refusal can be seen in
  // the request log instead.
  EXPECT_EQ(journal_, (Strings{"frame 1", "input"}));
  EXPECT_EQ(service.requests().back().detail, "refused: advertisements are off");

  journal_.clear();
  service.setEnabled(true);
  // The repeated call must do nothing: one ready report follows, and the log holds two switches,
  // one off and one on.
  service.setEnabled(true);
  EXPECT_TRUE(service.isReady());
  frames(1);
  EXPECT_EQ(journal_, (Strings{"frame 2", "Listener: ready video", "input"}));
  const Strings done = operations();
  EXPECT_EQ(std::count(done.begin(), done.end(), "set enabled "), 2) << "a switch to what it is records nothing";
}

// Behind an advertisement no frame runs, so a second show can only come in the frame of the first.
TEST_F(SimulatedAdServiceTest, AShowWhileAnotherIsUpFailsWithoutAStart) {
  SimulatedAdConfig config;
  // Keeps the first advertisement up until completeShow(), so the second show is certain to meet
  // it.
  config.automaticOutcome.reset();
  SimulatedAdService& service = ads(config);
  AdUser& first = user("First");
  AdUser& second = user("Second");
  ready();
  first.showInUpdate = "video";
  second.showInUpdate = "video";
  // Only frame 1 runs in the game. The second step passes behind the advertisement and leaves no
  // mark, so the next game frame is frame 2.
  frames(2);
  ASSERT_TRUE(service.completeShow(ShowResult::Finished));
  frames(1);
  // The second show's failure was queued in frame 1, before the first was completed, so it is
  // reported first. Both "started" lines are the two listeners hearing of the one advertisement
  // that did start; the "Failed" result goes to Second alone, while both hear the finish.
  EXPECT_EQ(journal_,
            (Strings{"frame 1", "input", "First: show video", "First: show returned", "Second: show video",
                     "Second: show returned",  //
                     "frame 2", "First: started video", "Second: started video", "Second: result Failed",
                     "First: finished video Failed", "Second: finished video Failed", "First: result Finished",
                     "First: finished video Finished", "Second: finished video Finished", "input"}));
}

TEST_F(SimulatedAdServiceTest, AResultCallbackIsDroppedOnceItsObjectIsDestroyed) {
  // Removed before the outcome (destroyed in an earlier frame), or only marked (destroyed between frames,
  // still there when the next frame's callbacks run): either way the result callback is not called.
  for (bool removedBeforeOutcome : {true, false}) {
    SCOPED_TRACE(removedBeforeOutcome ? "removed" : "marked");
    restart();
    SimulatedAdConfig config;
    // The outcome waits for completeShow(), which leaves room to destroy the shower between its
    // show and the result.
    config.automaticOutcome.reset();
    SimulatedAdService& service = ads(config);
    AdUser& shower = user("Shower");
    user("Other");
    ready();
    shower.showInUpdate = "video";
    frames(1);
    world().objects().destroy(shower.gameObject());
    if (removedBeforeOutcome) frames(1);  // gone at the end of this frame
    ASSERT_TRUE(service.completeShow(ShowResult::Finished));
    journal_.clear();
    frames(1);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Shower: result Finished"), 0)
        << testing::PrintToString(journal_);
    // Dropping the bound callback must not drop the outcome: the remaining listener still hears
    // the finish once.
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Other: finished video Finished"), 1);
    EXPECT_EQ(service.listenerCount(), 1u);  // the destroyed one left in its onDestroy
  }
}

TEST_F(SimulatedAdServiceTest, AListenerWhoseObjectWentWithoutRemovingItselfIsDropped) {
  SimulatedAdService& service = ads();
  AdUser& careless = user("Careless");
  careless.removeOnDestroy = false;
  ready();
  ASSERT_EQ(service.listenerCount(), 1u);
  world().objects().destroy(careless.gameObject());
  frames(1);  // removed at the end of this frame; its memory is gone
  EXPECT_EQ(service.listenerCount(), 0u);
  // The error and the show below would each call a listener that was still registered. The journal
  // must hold nothing but the marks of the frames.
  service.injectError("after removal");
  service.show("video");
  frames(2);  // the sanitizer build catches any call into the removed listener
  EXPECT_EQ(journal_, (Strings{"frame 1", "input", "frame 2", "input", "frame 3", "input"}));
}

TEST_F(SimulatedAdServiceTest, AReportQueuedBeforeAListenerWasRemovedIsNotDeliveredToIt) {
  SimulatedAdService& service = ads();
  AdUser& leaving = user("Leaving");
  user("Staying");
  ready();
  service.injectError("no network");
  // The error is already queued for both users at this point. It must not reach the one that
  // leaves, so who is registered counts at delivery, not when the report was made.
  service.removeListener(leaving);
  frames(1);
  EXPECT_EQ(journal_, (Strings{"frame 1", "Staying: error no network", "input"}));
}

TEST_F(SimulatedAdServiceTest, AThrowingCallbackIsLoggedAndTheRestOfTheBatchIsDelivered) {
  SimulatedAdService& service = ads();
  user("Listener");
  ready();
  ShowOptions options;
  // Called between the start and the finish reports, so an exception that escaped would cost the
  // listeners their finish line.
  options.resultCallback = [](ShowResult) { throw std::runtime_error("broken handler"); };
  service.show("video", options);
  frames(1);
  EXPECT_TRUE(capture_.contains(platform::LogLevel::Error, "Advertising result callback failed: broken handler"));
  EXPECT_EQ(journal_, (Strings{"frame 1", "Listener: started video", "Listener: finished video Finished", "input"}));
}

TEST_F(SimulatedAdServiceTest, AnInjectedErrorReachesEveryListenerInTheNextFrame) {
  SimulatedAdService& service = ads();
  user("First");
  user("Second");
  ready();
  service.injectError("Network timeout");
  EXPECT_TRUE(journal_.empty());
  frames(1);
  // Listeners are called in the order in which they registered.
  EXPECT_EQ(journal_, (Strings{"frame 1", "First: error Network timeout", "Second: error Network timeout", "input"}));
}

TEST_F(SimulatedAdServiceTest, WithoutAnAutomaticOutcomeTheAdStaysUpUntilThePlayerCloses) {
  SimulatedAdConfig config;
  config.automaticOutcome.reset();
  config.placements = {{"video", {true, true}}, {"rewardedVideo", {true, false}}};
  SimulatedAdService& service = ads(config);
  AdUser& shower = user("Shower");
  ready();

  EXPECT_FALSE(service.completeShow(ShowResult::Finished));  // nothing up
  shower.showInUpdate = "rewardedVideo";
  // The advertisement goes up in the update of frame 1, and the other four steps pass behind it.
  frames(5);
  ASSERT_NE(service.showing(), nullptr);
  EXPECT_EQ(service.showing()->placement, "rewardedVideo");
  EXPECT_FALSE(service.showing()->skippable);
  EXPECT_FALSE(service.isReady("video"));                   // one full-screen advertisement at a time
  EXPECT_FALSE(service.completeShow(ShowResult::Skipped));  // a rewarded video offers no skip
  ASSERT_NE(service.showing(), nullptr);

  // The game stood still behind it: no frame ran, nothing was reported, not even the start.
  EXPECT_EQ(journal_, (Strings{"frame 1", "input", "Shower: show rewardedVideo", "Shower: show returned"}));

  journal_.clear();
  EXPECT_TRUE(service.completeShow(ShowResult::Finished));
  EXPECT_EQ(service.showing(), nullptr);
  EXPECT_TRUE(journal_.empty());
  frames(1);
  EXPECT_EQ(journal_, (Strings{"frame 2", "Shower: started rewardedVideo", "Shower: result Finished",
                               "Shower: finished rewardedVideo Finished", "input"}));

  journal_.clear();
  shower.showInUpdate = "video";
  // The first step runs frame 3, whose update shows the video; the second is spent behind it.
  frames(2);
  ASSERT_NE(service.showing(), nullptr);
  EXPECT_TRUE(service.showing()->skippable);
  EXPECT_TRUE(service.completeShow(ShowResult::Skipped));
  frames(1);
  EXPECT_EQ(journal_.back(), "input");
  // The finish is the last report of its batch, so it stands directly before the "input" of the
  // same frame.
  EXPECT_EQ(journal_.at(journal_.size() - 2), "Shower: finished video Skipped");
}

TEST_F(SimulatedAdServiceTest, AScriptedOutcomeAppliesToTheNextShowOnlyAndShowFramesKeepTheAdUp) {
  SimulatedAdConfig config;
  config.showFrames = 2;
  SimulatedAdService& service = ads(config);
  user("Listener");
  ready();
  // Used up by the first show below; the second falls back to the automatic outcome, Finished.
  service.setNextOutcome(ShowResult::Skipped);
  service.show("video");
  // Both steps are spent behind the advertisement. The third takes it down and also runs the
  // game's frame 1, which delivers start and finish together. The six steps of this test therefore
  // give two game frames.
  frames(2);
  EXPECT_NE(service.showing(), nullptr);
  frames(1);
  EXPECT_EQ(service.showing(), nullptr);
  service.show("video");
  frames(3);
  // The frames it stays up are frames the game stands still in: the game's next frame hears it all.
  EXPECT_EQ(journal_, (Strings{"frame 1", "Listener: started video", "Listener: finished video Skipped", "input",
                               "frame 2", "Listener: started video", "Listener: finished video Finished", "input"}));
}

TEST_F(SimulatedAdServiceTest, TheBannerShowsOnlyOnceSetUpAndStaysWhereItWasPlaced) {
  SimulatedAdConfig config;
  config.placements = {{"video", {}}, {"game_play_banner", {}}};
  SimulatedAdService& service = ads(config);
  user("Listener");
  frames(1);
  journal_.clear();

  // Refused before set-up, and the error is queued like other reports: it is entry 1 of the
  // journal, after the frame mark.
  service.showBanner("game_play_banner");
  EXPECT_FALSE(service.banner().visible);
  frames(1);
  EXPECT_EQ(journal_.at(1),
            "Listener: error Banner 'game_play_banner' could not be shown: the advertising service is not initialised");

  ready();
  // Set before the banner is shown; the position is kept by the service and applies to the later
  // show.
  service.setBannerPosition(BannerPosition::BottomCenter);
  service.showBanner("nobanner");
  EXPECT_FALSE(service.banner().visible);
  service.showBanner("game_play_banner");
  EXPECT_TRUE(service.banner().visible);
  EXPECT_EQ(service.banner().placement, "game_play_banner");
  EXPECT_EQ(service.banner().position, BannerPosition::BottomCenter);
  // Unlike a full-screen advertisement, a banner stays up over many frames until it is hidden.
  frames(30);
  EXPECT_TRUE(service.banner().visible);
  service.hideBanner();
  EXPECT_FALSE(service.banner().visible);
  EXPECT_EQ(platform::bannerAnchor(BannerPosition::BottomCenter), platform::Vec2(0.5f, 1.0f));
}

TEST_F(SimulatedAdServiceTest, EveryRequestAndResultIsLoggedForTheStateDump) {
  SimulatedAdService& service = ads();
  AdUser& shower = user("Shower");
  service.initialize("1234567", false);
  frames(1);
  service.setBannerPosition(BannerPosition::BottomCenter);
  service.showBanner("video");
  shower.showInUpdate = "video";
  frames(2);
  service.show("rewardedVideo");
  frames(1);
  // "initialized " comes before "add listener " because set-up completes at the start of frame 0,
  // while the user registers in its start, later in that frame. The indices used below count from
  // 0 in this list: 5 is "show video", 7 is "show rewardedVideo" and 8 is its result.
  EXPECT_EQ(operations(),
            (Strings{"initialize ", "initialized ", "add listener ", "set banner position ", "show banner video",
                     "show video", "result video", "show rewardedVideo", "result rewardedVideo"}));
  const platform::Json state = service.state();
  EXPECT_EQ(state["initialized"], true);
  EXPECT_EQ(state["gameId"], "1234567");
  EXPECT_EQ(state["banner"]["position"], "BottomCenter");
  EXPECT_EQ(state["listeners"], 1);
  EXPECT_EQ(state["requests"][5]["withOptions"], true);
  EXPECT_EQ(state["requests"][5]["detail"], "");
  EXPECT_EQ(state["requests"][7]["withOptions"], false);
  EXPECT_EQ(state["requests"][7]["detail"], "no fill");
  EXPECT_EQ(state["requests"][8]["detail"], "Failed");
  // Only a show says whether it came with options.
  EXPECT_FALSE(state["requests"][8].contains("withOptions"));
  // Set-up took frame 0, so the update that showed the video ran in frame 1.
  EXPECT_EQ(state["requests"][5]["frame"], 1);
}

// Reading a config needs neither a world nor a service, so these tests do without the fixture
// above.
class SimulatedAdConfigTest : public ::testing::Test {};

TEST_F(SimulatedAdConfigTest, TheGameDataFileLoadsWithTheGamePlacements) {
  const SimulatedAdConfig config = SimulatedAdConfig::load(std::string(LANEFIRE_DATA_DIR) + "/ads.json");
  EXPECT_EQ(config.defaultPlacement, "video");
  EXPECT_TRUE(config.placement("video").fill);
  EXPECT_TRUE(config.placement("rewardedVideo").fill);
  EXPECT_FALSE(config.placement("rewardedVideo").skippable);
  EXPECT_TRUE(config.placement("game_play_banner").fill);
  // Asking for a placement the file does not have gives one without fill rather than an error.
  EXPECT_FALSE(config.placement("elsewhere").fill);
}

TEST_F(SimulatedAdConfigTest, BadEntriesNameTheirPlace) {
  struct Case {
    const char* document;
    const char* path;
  };
  // The cases cover numbers out of range or not whole, values of the wrong type, an unknown
  // outcome name and unknown keys. A misspelt key such as "fil" is refused instead of being
  // ignored, and the path leads to the exact entry, however deep.
  for (const Case& c :
       {Case{R"({"setupFrames": -1})", "/setupFrames"}, Case{R"({"setupFrames": 1.5})", "/setupFrames"},
        Case{R"({"showFrames": "2"})", "/showFrames"}, Case{R"({"outcome": "Done"})", "/outcome"},
        Case{R"({"defaultPlacement": ""})", "/defaultPlacement"},
        Case{R"({"placements": {"video": {"fill": 1}}})", "/placements/video/fill"},
        Case{R"({"placements": {"video": {"skip": true}}})", "/placements/video/skip"},
        Case{R"({"placements": []})", "/placements"}, Case{R"({"fil": true})", "/fil"}, Case{R"([])", ""}}) {
    SCOPED_TRACE(c.document);
    try {
      SimulatedAdConfig::fromJson(platform::Json::parse(c.document), "ads.json");
      // Reached only when fromJson did not throw. It records a failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << "accepted";
    } catch (const platform::LoadError& error) {
      EXPECT_EQ(error.file(), "ads.json");
      EXPECT_EQ(error.path(), c.path);
    }
  }
  // An explicit null is valid and means no automatic outcome, so the advertisement waits for
  // completeShow(); an unknown name such as "Done" is an error.
  const SimulatedAdConfig waits = SimulatedAdConfig::fromJson(platform::Json::parse(R"({"outcome": null})"), "x");
  EXPECT_FALSE(waits.automaticOutcome.has_value());
}

}  // namespace
