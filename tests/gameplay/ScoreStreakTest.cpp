// Score, streak and HUD: kill bonuses and their popups, the streak and its tips, the count-up, and the
// three roundings of the texts.
#include <cmath>

#include "gameplay/ControllerFixture.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace gameplaytest {
namespace {

class ScoreStreakTest : public ControllerFixture {
 protected:
  // The target of 1000 kills keeps a test from winning the level by accident, and the long start
  // delay keeps spawned enemies out of the counts.
  ScoreStreakTest() {
    addObject({{"name", "Victim"}, {"transform", {{"position", {1.0, 0.0, 7.0}}}}});
    controllerFields()["bonusEffect"] = tmpl("Popup");
    controllerFields()["streakTip"] = tmpl("StreakTipCard");
    controllerFields()["missTip"] = tmpl("MissTipCard");
    controllerFields()["startDelay"] = 100.0;
    controllerFields()["levels"][1] = level("LONG", 1000);
  }
  // What a dying enemy or pickup sends, in its order.
  void kill() {
    // The bonus is sent before the streak rises, so a kill is paid at the streak reached so far:
    // the first earns 10 × 1, the second 10 × 2.
    send("ChangeKillCount", 1);
    send("HitBonus", &firstLive("Victim")->transform());
    send("ChangeStreak", 1);
  }
  std::vector<std::string> popupTexts() {
    std::vector<std::string> texts;
    for (platform::GameObject* popup : live("Popup")) {
      texts.push_back(popup->transform().find("Text")->gameObject().getComponent<platform::Text>()->text);
    }
    return texts;
  }
};

TEST_F(ScoreStreakTest, KillsInARowEarnTheStreakTimesTheBonusAndOfferTheStreakTipAtTheSecond) {
  start();
  frame();
  kill();
  EXPECT_TRUE(live("StreakTipCard").empty());
  kill();
  EXPECT_EQ(live("StreakTipCard").size(), 1u);
  kill();
  EXPECT_EQ(popupTexts(), (std::vector<std::string>{"+10", "+20", "+30"}));
  EXPECT_EQ(gc().scoreCount, 60.0f);
  // The streak starts at 1, not 0, so three kills leave it at 4.
  EXPECT_EQ(gc().streak, 4);
  EXPECT_EQ(live("StreakTipCard").size(), 1u);  // once per installation
  EXPECT_EQ(settings().getInt("StreakTip", 0), 1);
  const platform::Vec3 at = live("Popup")[0]->transform().position();
  EXPECT_EQ(at, platform::Vec3(1.0f, 0.0f, 7.0f));
}

TEST_F(ScoreStreakTest, AMissResetsTheStreakAndOffersTheMissTip) {
  start();
  frame();
  kill();
  kill();
  // Two kills have raised the streak to 3, so without the reset the next kill would show +30.
  send("ResetStreak");
  EXPECT_EQ(live("MissTipCard").size(), 1u);
  kill();
  EXPECT_EQ(popupTexts().back(), "+10");
}

TEST_F(ScoreStreakTest, TheScoreMultiplierChangesNoBonus) {
  start();
  frame();
  send("SetScoreMultiplier", 3);
  kill();
  EXPECT_EQ(gc().scoreMultiplier, 3.0f);
  EXPECT_EQ(popupTexts(), std::vector<std::string>{"+10"});
}

TEST_F(ScoreStreakTest, ThePopupTiltIsAWholeNumberOfDegreesFromMinusTenToNine) {
  start();
  frame();
  int lowest = 100;
  int highest = -100;
  // There are 20 possible tilts, so if they are equally likely, 400 draws miss a given end only
  // about once in a billion runs.
  for (int i = 0; i < 400; ++i) {
    send("HitBonus", &firstLive("Victim")->transform());
    const float tilt = live("Popup").back()->transform().localEulerAngles().z;
    ASSERT_EQ(tilt, std::round(tilt));
    lowest = std::min(lowest, static_cast<int>(tilt));
    highest = std::max(highest, static_cast<int>(tilt));
  }
  EXPECT_EQ(lowest, -10);
  EXPECT_EQ(highest, 9);
}

TEST_F(ScoreStreakTest, TheDisplayedScoreOnlyCountsUpTowardTheEarnedOne) {
  // The displayed score starts above the earned one, which the two changes bring to 50. It must
  // stay at 100 and not count down.
  controllerFields()["score"] = 100.0;
  start();
  frame();
  send("ChangeScore", 100);
  send("ChangeScore", -50);
  frames(3);
  EXPECT_EQ(gc().scoreCount, 50.0f);
  EXPECT_EQ(gc().score, 100.0f);
  // The earned score becomes 120, a gap of 20. The step is the gap times ten times the frame time,
  // so 1/60 s adds 20 / 6, or about 3.33.
  send("ChangeScore", 70);
  frame(1.0 / 60.0);
  EXPECT_NEAR(gc().score, 100.0f + 20.0f / 6.0f, 1e-3f);  // a sixth of the gap at 60 frames a second
  // At time scale 0 no game time passes, so the step is 0 although the gap is still open.
  world().clock().setTimeScale(0.0f);
  const float held = gc().score;
  frames(3);
  EXPECT_EQ(gc().score, held);
  world().clock().setTimeScale(1.0f);
  frame(0.1);
  EXPECT_EQ(gc().score, 120.0f);  // 0.1 s or more closes the gap in one step
}

TEST_F(ScoreStreakTest, TheScoreTextsRoundUpAndHalfAwayFromZero) {
  struct Case {
    float score;
    const char* scoreText;
    const char* scoreUI;
  };
  start();
  frame();
  // ScoreText takes the next whole number up, so 12.2 gives 13 and -7.6 gives -7. ScoreUI goes to
  // the nearest one, with halves away from zero, and pads to three digits without cutting longer
  // numbers. The minus sign stays even when the result is zero.
  for (const Case& c :
       {Case{9.3f, "10", "009"}, Case{12.0f, "12", "012"}, Case{12.2f, "13", "012"}, Case{12.5f, "13", "013"},
        Case{7.4f, "8", "007"}, Case{1234.6f, "1235", "1235"}, Case{-7.6f, "-7", "-008"}, Case{-0.3f, "-0", "-000"}}) {
    SCOPED_TRACE(c.score);
    // The score is written directly and no frame runs before the texts are read, so the count-up
    // can't change it.
    gc().score = c.score;
    send("UpdateScore");
    send("updateGameScore");
    EXPECT_EQ(textOf("ScoreText"), c.scoreText);
    EXPECT_EQ(textOf("ScoreUI"), c.scoreUI);
  }
  EXPECT_EQ(textOf("LevelUI"), "STAGE : 01");
  // The level is set only to see two digits shown without padding; no frame runs with this index,
  // which is past the table.
  gc().currentLevel = 12;
  send("updateGameScore");
  EXPECT_EQ(textOf("LevelUI"), "STAGE : 12");
  send("updateCoinAndPower");
  EXPECT_EQ(textOf("CoinUI"), "0000");
}

}  // namespace
}  // namespace gameplaytest
