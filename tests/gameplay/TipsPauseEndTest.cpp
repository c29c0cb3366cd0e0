// First-time tips, pause and the end of a run: the game-over routine, its screen, the scene's high score.
#include "gameplay/ControllerFixture.hpp"
#include "gameplay/Tip.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/core/Clock.hpp"

namespace gameplaytest {
namespace {

// Settings keys that mark a tip as shown by holding 1. They are spelled without the "Card" of the
// template names below.
const std::vector<std::string> kTipKeys{"StartTip", "StreakTip", "MissTip", "LoseTip"};

// Gives the controller a card template for each of the four tips and a game-over sound. The tests
// set further controller fields before they call start().
class TipsPauseEndTest : public ControllerFixture {
 protected:
  TipsPauseEndTest() {
    addObject({{"name", "Victim"}});
    controllerFields()["startTip"] = tmpl("StartTipCard");
    controllerFields()["streakTip"] = tmpl("StreakTipCard");
    controllerFields()["missTip"] = tmpl("MissTipCard");
    controllerFields()["loseTip"] = tmpl("LoseTipCard");
    controllerFields()["soundGameOver"] = {{"sound", "hit"}};
  }
  std::size_t tipsShown() {
    return live("StartTipCard").size() + live("StreakTipCard").size() + live("MissTipCard").size() +
           live("LoseTipCard").size();
  }
  // Sends what brings up the streak, miss and lose tips. The start tip depends on the frames the
  // caller has run before. GameOver gets a delay of 0, so one closing frame is enough.
  void everyTipMoment() {
    for (int kill = 0; kill < 2; ++kill) send("ChangeStreak", 1);
    send("ResetStreak");
    send("GameOver", 0.0f);
    frame();
  }
};

TEST_F(TipsPauseEndTest, WithTipsSwitchedOffNoTipShowsAndNoKeyIsWritten) {
  // A stored 0.5 must read as off just like 0, so not every non-zero value switches tips on.
  for (float stored : {0.0f, 0.5f}) {
    SCOPED_TRACE(stored);
    storedBeforeStart = [stored](platform::SettingsStore& store) { store.setFloat("ShowTips", stored); };
    start();
    frame();
    everyTipMoment();
    EXPECT_FALSE(gc().showTips);
    EXPECT_EQ(tipsShown(), 0u);
    for (const std::string& key : kTipKeys) EXPECT_FALSE(settings().hasKey(key)) << key;
    // Drops this pass's engine so that the next start() works from the next stored value.
    engine_.reset();
  }
}

TEST_F(TipsPauseEndTest, EachTipShowsOnceAtItsMomentAndNeverInALaterGame) {
  controllerFields()["startDelay"] = 0.5;
  start();
  // A frame here is 0.25 s, so two frames make 0.5 s and the card is still absent; it arrives on
  // the third.
  frames(2);
  EXPECT_TRUE(live("StartTipCard").empty());  // still in the start delay
  frame();
  EXPECT_EQ(live("StartTipCard").size(), 1u);
  frames(3);
  everyTipMoment();
  EXPECT_EQ(tipsShown(), 4u);
  for (const std::string& key : kTipKeys) EXPECT_EQ(settings().getInt(key, 0), 1) << key;

  // The keys outlive the restart while the cards do not: the count drops from 4 to 0 and stays
  // there through the same moments.
  send("Restart");
  frame();
  frames(3);
  everyTipMoment();
  EXPECT_EQ(tipsShown(), 0u);

  send("ToggleTips", 0);
  send("ToggleTips", 1);  // switched back on: every tip shows once more at its next moment
  frame();
  everyTipMoment();
  EXPECT_EQ(tipsShown(), 4u);
}

TEST_F(TipsPauseEndTest, ToggleTipsTurnsTipsOnOnlyFromOffAndThenShowsThemAgain) {
  struct Case {
    bool tipsOn;
    platform::MessageArg state;
    bool after;
    bool keysCleared;
  };
  // Tips already on go off whatever the argument, 1 included, and keep their keys. From off, 1 or
  // 1.0f turns them on and clears the keys, while 0 changes nothing.
  for (const Case& c : {Case{false, 1, true, true}, Case{false, 1.0f, true, true}, Case{true, 1, false, false},
                        Case{true, 0, false, false}, Case{false, 0, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.tipsOn << " " << c.state.asInt() << c.state.asFloat());
    storedBeforeStart = [&c](platform::SettingsStore& store) {
      store.setFloat("ShowTips", c.tipsOn ? 1.0f : 0.0f);
      for (const std::string& key : kTipKeys) store.setInt(key, 1);
    };
    start();
    frame();
    send("ToggleTips", c.state);
    EXPECT_EQ(gc().showTips, c.after);
    for (const std::string& key : kTipKeys) EXPECT_EQ(settings().hasKey(key), !c.keysCleared) << key;
    EXPECT_EQ(settings().getFloat("ShowTips", -1.0f), c.tipsOn ? 1.0f : 0.0f);  // the toggle stores it, not this
    engine_.reset();
  }
}

TEST_F(TipsPauseEndTest, PauseWithoutMenuOnlyStopsTime) {
  start();
  frame();
  // The argument concerns the menu: with 0 the time scale drops to 0 while PauseMenu stays
  // inactive and HUD active.
  send("Pause", 0);
  EXPECT_TRUE(gc().isPaused);
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
  EXPECT_FALSE(firstLive("PauseMenu")->activeSelf());
  EXPECT_TRUE(firstLive("HUD")->activeSelf());
}

TEST_F(TipsPauseEndTest, GameOverShowsTheLoseTipAtOnceAndTheScreenAfterItsDelay) {
  // Above the stored 100, so it is a new high score. The half shows that the labels drop the
  // fraction while highScore and the setting keep 120.5.
  controllerFields()["score"] = 120.5;
  storedBeforeStart = [](platform::SettingsStore& store) { store.setFloat("GameScreenHighScore", 100.0f); };
  start();
  frame();
  // Set away from 1 so that the pitch check below proves the game-over sound does not inherit it.
  component<platform::AudioPlayer>("GameController").setPitch(2.0f);
  send("GameOver", 1.5f);
  EXPECT_TRUE(gc().isGameOver);
  EXPECT_EQ(live("LoseTipCard").size(), 1u);
  frames(5);  // 1.25 s
  EXPECT_EQ(textOf("OverPoints"), "");
  EXPECT_NE(firstLive("HUD"), nullptr);

  frame();  // 1.5 s
  EXPECT_EQ(firstLive("HUD"), nullptr);
  EXPECT_EQ(firstLive("PauseMenu"), nullptr);
  EXPECT_TRUE(firstLive("GameOverPanel")->activeSelf());
  EXPECT_EQ(textOf("OverPoints"), "Score 120");
  EXPECT_EQ(gc().highScore, 120.5f);
  EXPECT_EQ(settings().getFloat("GameScreenHighScore", 0.0f), 120.5f);
  EXPECT_EQ(textOf("TextHighScore"), "HIGH SCORE 120");
  ASSERT_FALSE(engine().recordedAudio()->plays().empty());
  EXPECT_EQ(engine().recordedAudio()->plays().back().clip, "hit");
  EXPECT_EQ(engine().recordedAudio()->plays().back().pitch, 1.0f);

  frames(2);  // the frame step goes on with the labels gone
  // PauseMenu is already gone here, so asking for the menu must still stop time and log no error.
  send("Pause", 1);
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
  send("Unpause");
  EXPECT_EQ(errors(), testsupport::Lines{});
}

TEST_F(TipsPauseEndTest, AScoreEqualToTheHighScoreStoresNothing) {
  controllerFields()["score"] = 100.0;
  // An int under a key that the routine writes as a float: a store would replace it, so reading 7
  // back proves that nothing was written.
  storedBeforeStart = [](platform::SettingsStore& store) { store.setInt("GameScreenHighScore", 7); };
  start();
  frame();
  gc().highScore = 100.0f;
  send("GameOver", 0.0f);
  frame();
  EXPECT_EQ(settings().getInt("GameScreenHighScore", 0), 7);  // untouched, the other type included
  EXPECT_EQ(textOf("TextHighScore"), "HIGH SCORE 100");
}

TEST_F(TipsPauseEndTest, WithoutAGameOverCanvasTheRunEndsWithoutScreenScoreOrSound) {
  controllerFields()["gameOverCanvas"] = nullptr;
  controllerFields()["score"] = 50.0;
  start();
  frame();
  send("GameOver", 0.5f);
  // Four frames are 1 s, twice the 0.5 s delay, so the end of the run has passed: HUD is gone, yet
  // no text, score or sound appeared.
  frames(4);
  EXPECT_TRUE(gc().isGameOver);
  EXPECT_EQ(firstLive("HUD"), nullptr);
  EXPECT_EQ(textOf("OverPoints"), "");
  EXPECT_FALSE(settings().hasKey("GameScreenHighScore"));
  EXPECT_TRUE(engine().recordedAudio()->plays().empty());
  press("Submit");
  EXPECT_FALSE(gc().isGameOver);  // the restart still works
}

TEST(TipRecord, DeclaresItsFieldsInOrderWithTheirDefaults) {
  using Field = std::pair<std::string, Json>;
  // Comparing the vectors checks the order of the fields as well as their names and defaults.
  EXPECT_EQ(declaredDefaults<Quorrel::Types::Tip>(),
            (std::vector<Field>{{"tooltipObject", nullptr}, {"tooltipPosition", {0.0, 0.0}}}));
}

}  // namespace
}  // namespace gameplaytest
