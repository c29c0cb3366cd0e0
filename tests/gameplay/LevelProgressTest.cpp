// The level table: kill count and progress fill, the level-won check with and without boss, the hand-over
// to the level-won screen, the next level and its banner.
#include "gameplay/ControllerFixture.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace gameplaytest {
namespace {

using platform::LogLevel;

class LevelProgressTest : public ControllerFixture {};

TEST_F(LevelProgressTest, ALevelWithoutBossIsWonByTheKillThatReachesItsTargetAndOnlyOnce) {
  start();
  frame();
  send("ChangeKillCount", 1);
  send("ChangeKillCount", 1);
  EXPECT_FALSE(gc().isGameWon);
  send("ChangeKillCount", 1);  // won inside the message, before any frame step
  EXPECT_TRUE(gc().isGameWon);
  EXPECT_TRUE(firstLive("GameWonPanel")->activeSelf());
  // The fallback of -1 is no valid level, so it tells a missing key from a stored one.
  const int stored = settings().getInt("usr_curr_level", -1);
  EXPECT_NE(stored, -1);  // the won screen has stored the next level

  // The message, the extra kill and the frame each give the level-won check another chance to run.
  // A second opening that stored another level would show as a changed value.
  send("LevelUp");
  send("ChangeKillCount", 1);
  frame();
  EXPECT_EQ(settings().getInt("usr_curr_level", -1), stored);  // the screen opened once
}

TEST_F(LevelProgressTest, EachWinLeadsToAFreshSceneOnTheStoredLevelUpToTheFinalOneWhichIsNeverWon) {
  // With a target of one kill, a single message wins each level, and index 4 is the last entry.
  controllerFields()["levels"] = {level("LEVEL 0", 1), level("LEVEL 1", 1), level("LEVEL 2", 1), level("LEVEL 3", 1),
                                  level("LEVEL 4", 1)};
  start();
  frame();
  EXPECT_EQ(gc().currentLevel, 1);  // a fresh installation
  EXPECT_EQ(textOf("LevelUI"), "STAGE : 01");
  // Going from level 1 to level 4 takes three steps of one. The limit of five games leaves some
  // room and ends the loop if the stored level stops rising.
  for (int game = 0; game < 5 && gc().currentLevel < 4; ++game) {
    const int played = gc().currentLevel;
    // The reference turns false once its controller is destroyed, which proves below that the
    // scene was really replaced and not just reset.
    platform::Ref<Quorrel::ZibGameController> previous = &gc();
    send("ChangeKillCount", 1);
    ASSERT_TRUE(gc().isGameWon) << "level " << played;
    // The won screen's next-level button: it reloads the game scene, whose new controller starts afresh.
    platform::send(*firstLive("GameWonPanel"), "playNextLevel", {}, platform::Receiver::Required);
    // The first frame changes the scene and the second starts the new controller, so its fields
    // can't be checked any earlier.
    frames(2);
    ASSERT_FALSE(previous);
    EXPECT_FALSE(gc().isGameWon);
    EXPECT_EQ(gc().killCount, 0);
    EXPECT_EQ(gc().currentLevel, settings().getInt("usr_curr_level", -1));
    EXPECT_GE(gc().currentLevel, played);
  }
  ASSERT_EQ(gc().currentLevel, 4);
  EXPECT_EQ(textOf("LevelUI"), "STAGE : 04");
  // Fifty kills are far past the target of one, so only the level's place at the end of the table
  // can prevent the win.
  send("ChangeKillCount", 50);
  frames(3);
  EXPECT_FALSE(gc().isGameWon);
  EXPECT_FALSE(firstLive("GameWonPanel")->activeSelf());
  EXPECT_EQ(settings().getInt("usr_curr_level", -1), 4);
}

TEST_F(LevelProgressTest, TheProgressFillIsKillsOverTheTarget) {
  controllerFields()["levels"][1] = level("TEN", 10);
  start();
  frame();
  for (int kill = 0; kill < 7; ++kill) send("ChangeKillCount", 1);
  // The exact comparison holds for one float division, 7 / 10. A fill built up by adding 0.1 for
  // each kill could miss it by a rounding error.
  EXPECT_EQ(component<platform::Image>("Progress").fillAmount(), 0.7f);
}

TEST_F(LevelProgressTest, ALevelWithABossIsWonInTheFirstFrameStepAfterTheBossIsGone) {
  // With a spawn delay of 0, one enemy comes per frame, so two frames use up the level and the
  // next one brings the boss.
  Json withBoss = level("BOSS", 2, 1.0f, 0.0f);
  withBoss["enemyBoss"] = tmpl("Boss");
  withBoss["bossDelay"] = 0.5;
  controllerFields()["levels"][1] = withBoss;
  start();
  frames(2);                   // the two spawns
  send("ChangeKillCount", 2);  // the target is reached before the boss comes
  frame();                     // the boss is cloned before this step's level-won check
  ASSERT_TRUE(gc().currentBoss);
  // Four frames last 1 s, longer than the boss delay of 0.5 s, so the boss is out of hiding and
  // still prevents the win.
  frames(4);
  EXPECT_FALSE(gc().isGameWon);  // kills reached, but the boss lives

  // The object goes only at the end of the frame, so the check in the next step still finds it and
  // the win comes one step later.
  world().objects().destroy(*gc().currentBoss);
  frame();  // removed at the end of this frame
  EXPECT_FALSE(gc().isGameWon);
  frame();
  EXPECT_TRUE(gc().isGameWon);
}

TEST_F(LevelProgressTest, TheLastLevelOfTheTableIsNeverWon) {
  // The controller takes its level from the settings when it starts, so the value must be stored
  // before that. Index 2 is the last of the three default levels.
  storedBeforeStart = [](platform::SettingsStore& store) { store.setInt("usr_curr_level", 2); };
  start();
  frame();
  send("ChangeKillCount", 100);
  frames(3);
  EXPECT_FALSE(gc().isGameWon);
  EXPECT_EQ(settings().getInt("usr_curr_level", -1), 2);
}

TEST_F(LevelProgressTest, TheWonScreenGetsTheDisplayedScoreRoundedHalfToEven) {
  // The two ties tell the rounding apart: 12.5 goes down to 12 and 13.5 up to 14, while rounding
  // half up would give 13 and 14.
  for (const auto& [shown, passed] :
       {std::pair{12.5, "Score 12"}, std::pair{13.5, "Score 14"}, std::pair{7.6, "Score 8"}}) {
    SCOPED_TRACE(shown);
    controllerFields()["score"] = shown;
    start();
    frame();
    // One message may carry several kills; these three reach the default target at once.
    send("ChangeKillCount", 3);
    EXPECT_EQ(textOf("WonPoints"), passed);
    engine_.reset();
  }
}

TEST_F(LevelProgressTest, PlayNextLevelReadsTheStoredLevelAndShowsItsBanner) {
  // The clip does not play by itself, so a playing banner can only be the work of playNextLevel.
  addObject(
      {{"name", "Banner"},
       {"components",
        {{{"type", "AnimationPlayer"}, {"defaultClip", {{"clip", "banner_drop"}}}, {"playAutomatically", false}}}},
       {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}});
  controllerFields()["levelUpCanvas"] = ref("Banner");
  controllerFields()["soundLevelUp"] = {{"sound", "click"}};
  start();
  // The frames and the kill move the counters off their starting values, so the checks below see a
  // real reset.
  frames(3);
  send("ChangeKillCount", 1);
  settings().setInt("usr_curr_level", 2);
  // An odd pitch is set first to show that the level-up sound is played at 1 whatever was left on
  // the player.
  component<platform::AudioPlayer>("GameController").setPitch(3.0f);

  Quorrel::ZibGameController::Instance->playNextLevel();
  EXPECT_EQ(gc().currentLevel, 2);
  EXPECT_EQ(gc().killCount, 0);
  EXPECT_EQ(gc().enemyCount, 4);
  EXPECT_EQ(gc().spawnDelay, 1.0f);
  EXPECT_EQ(textOfChild("Banner", "Text"), "LEVEL 2");
  EXPECT_TRUE(component<platform::AnimationPlayer>("Banner").isPlaying());
  // Calling back() on an empty list is undefined, so the test must stop here if nothing was
  // played.
  ASSERT_FALSE(engine().recordedAudio()->plays().empty());
  EXPECT_EQ(engine().recordedAudio()->plays().back().clip, "click");
  EXPECT_EQ(engine().recordedAudio()->plays().back().pitch, 1.0f);

  settings().setInt("usr_curr_level", 9);  // from a longer table
  // Earlier lines are cleared so that the count covers this call alone: an index past the table
  // ends on level 2 with one warning.
  capture_.clear();
  gc().playNextLevel();
  EXPECT_EQ(gc().currentLevel, 2);
  EXPECT_EQ(capture_.count(LogLevel::Warning), 1u);
}

TEST_F(LevelProgressTest, TheGeneratedLevelIsDrawnAtSceneStartAndReadByNothing) {
  start();
  frame();
  const Quorrel::Types::Level& generated = gc().Singlelevel;
  EXPECT_EQ(generated.levelName, "LEVEL 1");
  EXPECT_EQ(generated.enemyCount, 10);
  // The delays are drawn at random, so only their ranges can be checked, with both ends allowed.
  EXPECT_GE(generated.spawnDelay, 0.5f);
  EXPECT_LE(generated.spawnDelay, 2.0f);
  EXPECT_GE(generated.bossDelay, 1.5f);
  EXPECT_LE(generated.bossDelay, 2.5f);
  EXPECT_EQ(gc().spawnDelay, 1.0f);  // the played level's delay, not the generated one
}

TEST(LevelRecord, DeclaresItsFieldsInOrderWithTheirDefaults) {
  using Field = std::pair<std::string, Json>;
  // A vector of pairs compares the order of the fields as well as their values; a map would lose
  // the order.
  EXPECT_EQ(declaredDefaults<Quorrel::Types::Level>(), (std::vector<Field>{{"levelName", "LEVEL 1"},
                                                                           {"enemyCount", 10},
                                                                           {"enemySpeed", 1.0},
                                                                           {"spawnDelay", 1.0},
                                                                           {"enemyBoss", nullptr},
                                                                           {"bossDelay", 2.0}}));
}

}  // namespace
}  // namespace gameplaytest
