// Whole games on the shipped data, started from the menu on a fresh installation and played through the
// headless runner with scripted input: the menu shows no coins, diamonds or score yet, the first level is
// won and the next game plays stage 02; a lost run opens the game-over screen and restarts through the
// rewarded video's fallback; the pause menu switches the tips off and the run resumes. Then the rules that
// only the game scene's data states, each shown on the shipped scene: the defence line, the pickups, the
// far wall, the bonus popup and the "READY? GO!" of the start delay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/ZibEnemy.hpp"
#include "actors/ZibPlayer.hpp"
#include "effects/ZibShakeCamera.hpp"
#include "gameplay/ZibGameController.hpp"
#include "headless/HeadlessFixture.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "platform/ui/Text.hpp"

namespace {

using headlesstest::InProcessRun;
using headlesstest::Json;
using platform::Engine;

constexpr int kFps = 60;
constexpr int kTenMinutes = 10 * 60 * kFps;
// The menu's play button is pressed in this frame; the game scene replaces the menu at its end, and the
// game's start delay of two seconds has run out a little after kFirstInput.
constexpr int kPlayAt = 5;
constexpr int kFirstInput = kPlayAt + 1 + 2 * kFps + 10;

// A scripted input timeline, built up in frame order or not (the runner takes it sorted).
class Timeline {
 public:
  Timeline& press(int frame, const std::string& object) {
    events_.push_back({{"frame", frame}, {"press", object}});
    return *this;
  }
  Timeline& pressEvery(int from, int to, int every, const std::string& object) {
    for (int frame = from; frame < to; frame += every) press(frame, object);
    return *this;
  }
  Timeline& tap(int frame, const std::string& button) {
    events_.push_back({{"frame", frame}, {"button", button}, {"down", true}});
    events_.push_back({{"frame", frame + 2}, {"button", button}, {"down", false}});
    return *this;
  }
  Timeline& laneStep(int frame, int step) {
    events_.push_back({{"frame", frame}, {"axis", "Horizontal"}, {"value", step}});
    events_.push_back({{"frame", frame + 1}, {"axis", "Horizontal"}, {"value", 0}});
    return *this;
  }
  // Someone who changes lanes and shoots without aiming at anything in particular: from the middle lane,
  // four bolts, one lane on, four bolts, turning at the outer lanes.
  Timeline& sweep(int from, int to) {
    int lane = 2;
    int step = 1;
    for (int frame = from; frame < to;) {
      for (int shot = 0; shot < 4; ++shot, frame += 11) tap(frame, "Fire1");
      if (lane + step < 0 || lane + step > 4) step = -step;
      lane += step;
      laneStep(frame, step);
      frame += 26;
    }
    return *this;
  }
  Timeline& event(Json entry) {
    events_.push_back(std::move(entry));
    return *this;
  }

  std::string write() const {
    static int counter = 0;
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) /
        ("lanefire-gameflow-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".json");
    Json sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Json& a, const Json& b) { return a["frame"].get<int>() < b["frame"].get<int>(); });
    std::ofstream(path) << sorted.dump();
    return path.string();
  }

 private:
  Json events_ = Json::array();
};

// What the tests read of the running game.
platform::GameObject* object(Engine& engine, const std::string& name) { return engine.world().objects().find(name); }
bool isActive(Engine& engine, const std::string& name) {
  platform::GameObject* found = object(engine, name);
  return found != nullptr && found->activeInHierarchy();
}
std::string textOf(Engine& engine, const std::string& name) {
  platform::GameObject* found = object(engine, name);
  const auto* label = found != nullptr ? found->getComponent<platform::Text>() : nullptr;
  return label != nullptr ? label->text : "<no label " + name + ">";
}
Quorrel::ZibGameController* controller(Engine& engine) {
  platform::GameObject* found = engine.world().objects().findWithTag("GameController");
  return found != nullptr ? found->getComponent<Quorrel::ZibGameController>() : nullptr;
}

// Plays the game from the menu with the shipped data and a fresh settings store, for at most `frames`
// frames; `watch` sees the game after every frame and ends the run by returning true.
struct Game {
  // `more` are further options, e.g. {"--scene", "GameScreen"} to start in the game scene.
  Game(const Timeline& input, int frames, std::function<bool(Engine&, std::int64_t)> watch,
       const std::vector<std::string>& more = {})
      : timeline(input.write()), run(arguments(frames, timeline, more)) {
    run.runner.afterFrame = [watch](Engine& engine, std::int64_t frame) {
      if (watch(engine, frame)) HeadlessRunner::stop();
    };
    status = run.go();
  }
  ~Game() { std::filesystem::remove(timeline); }
  Engine& engine() { return *run.runner.engine(); }
  bool logged(const std::string& line) const {
    const auto& lines = run.log.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const platform::LogLine& entry) { return entry.text == line; });
  }

  std::string timeline;
  InProcessRun run;
  int status = -1;

 private:
  static std::vector<std::string> arguments(int frames, const std::string& timeline,
                                            const std::vector<std::string>& more) {
    std::vector<std::string> all{"--headless", "--frames", std::to_string(frames), "--seed", "1"};
    all.insert(all.end(), {"--data", LANEFIRE_DATA_DIR, "--input", timeline});
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }
};

TEST(GameFlow, WinningTheFirstLevelLeadsToStageTwoInTheNextGame) {
  Timeline input;
  input.press(kPlayAt, "ButtonPlay")
      .sweep(kFirstInput, kTenMinutes)
      // Pressed while the won screen is closed these do nothing; the first one after it opens goes on.
      .pressEvery(kFirstInput, kTenMinutes, 30, "ButtonNextLevel");
  std::int64_t wonAt = -1;
  std::string menuCoins, menuDiamonds, menuScore, stageWhenWon, pointsWhenWon;
  bool nextGame = false;
  Game game(input, kTenMinutes, [&](Engine& engine, std::int64_t frame) {
    if (frame == kPlayAt - 1) {
      menuCoins = textOf(engine, "CoinNumber");
      menuDiamonds = textOf(engine, "DiamondNumber");
      menuScore = textOf(engine, "UserScore");
    }
    if (wonAt < 0) {
      if (isActive(engine, "GameWonCanvas")) {
        wonAt = frame;
        stageWhenWon = textOf(engine, "TextStage");
        pointsWhenWon = textOf(engine, "TextWonPoints");
      }
      return false;
    }
    nextGame = !isActive(engine, "GameWonCanvas") && textOf(engine, "TextStage") == "STAGE : 02";
    return nextGame;
  });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  EXPECT_EQ(menuCoins, "0000") << "the menu of a fresh installation";
  EXPECT_EQ(menuDiamonds, "0000");
  EXPECT_EQ(menuScore, "SCORE : 0");
  ASSERT_GE(wonAt, 0) << "level 1 is not won in ten minutes of game time";
  EXPECT_LT(wonAt - kPlayAt, 3 * 60 * kFps)
      << "level 1 should take a minute or so, not " << (wonAt - kPlayAt) / kFps << " s";
  EXPECT_EQ(stageWhenWon, "STAGE : 01");
  ASSERT_TRUE(nextGame) << "the next game never showed stage 02";

  Engine& engine = game.engine();
  EXPECT_EQ(engine.world().sceneName(), "GameScreen");
  EXPECT_EQ(engine.world().clock().timeScale(), 1.0f) << "the won screen froze the game; the next one runs";
  const Quorrel::ZibGameController* next = controller(engine);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->currentLevel, 2);
  EXPECT_EQ(next->killCount, 0);
  EXPECT_FALSE(next->isGameWon);
  platform::SettingsStore& store = engine.settings();
  EXPECT_EQ(store.getInt("usr_curr_level", -1), 2);
  EXPECT_GT(store.getInt("user_score", 0), 0);
  EXPECT_EQ(pointsWhenWon, "Score " + std::to_string(store.getInt("user_score", 0)));
  EXPECT_EQ(game.run.log.count(platform::LogLevel::Error), 0u);
}

TEST(GameFlow, ALostRunShowsTheHighScoreAndRestartsThroughTheRewardedVideoFallback) {
  Timeline input;
  // No rewarded video to be had: the restart button falls back to reloading the scene.
  input.event({{"frame", 0}, {"adsReady", {{"rewardedVideo", false}}}})
      .press(kPlayAt, "ButtonPlay")
      // Some points first, then the player stops and lets the enemies through.
      .sweep(kFirstInput, kFirstInput + 20 * kFps)
      .pressEvery(kFirstInput, kTenMinutes, 30, "ButtonRestartVideo");
  std::int64_t overAt = -1;
  std::string highScoreText, pointsText;
  float score = 0.0f;
  bool restarted = false;
  Game game(input, kTenMinutes, [&](Engine& engine, std::int64_t frame) {
    const Quorrel::ZibGameController* running = controller(engine);
    if (overAt < 0) {
      if (isActive(engine, "GameOverCanvas")) {
        overAt = frame;
        highScoreText = textOf(engine, "TextHighScore");
        pointsText = textOf(engine, "TextOverPoints");
        score = running != nullptr ? running->score : -1.0f;
      }
      return false;
    }
    // A new scene's controller, once it has started.
    restarted = running != nullptr && running->started() && !running->isGameOver && !isActive(engine, "GameOverCanvas");
    return restarted;
  });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  ASSERT_GE(overAt, 0) << "a player who stops shooting must lose";
  ASSERT_EQ(pointsText.rfind("Score ", 0), 0u) << pointsText;
  const std::string points = pointsText.substr(6);
  EXPECT_NE(points, "0") << "the sweep at the start scores";
  EXPECT_EQ(highScoreText, "HIGH SCORE " + points) << "a first run's score is the high score";
  ASSERT_TRUE(restarted) << "the restart button did not start a new game";

  Engine& engine = game.engine();
  EXPECT_EQ(engine.world().sceneName(), "GameScreen");
  EXPECT_EQ(engine.world().clock().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine.settings().getFloat("GameScreenHighScore", 0.0f), score);
  EXPECT_FLOAT_EQ(controller(engine)->highScore, score) << "the new game starts from the stored high score";
  EXPECT_TRUE(game.logged("Rewarded video ads restart ShowRewardedVideo"));
  EXPECT_TRUE(game.logged("Rewarded video ads restart"));
  const Json ads = engine.ads().state();
  for (const Json& request : ads["requests"]) {
    EXPECT_FALSE(request["operation"] == "show" && request["placement"] == "rewardedVideo") << request;
  }
  EXPECT_EQ(game.run.log.count(platform::LogLevel::Error), 0u);
}

// The state of the run at a frame.
struct Moment {
  float timeScale = 1.0f;
  double time = 0.0;
  bool pauseMenu = false;
  bool hud = false;
  bool tips = false;
};

struct PauseCase {
  const char* what;
  // Events that pause the run at the given frame.
  std::function<void(Timeline&, int)> pause;
};

void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.what; }

class GameFlowPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(GameFlowPause, SwitchingTipsOffInThePauseMenuAndResuming) {
  constexpr int kPause = kFirstInput + kFps;
  constexpr int kToggle = kPause + 30;
  constexpr int kResume = kPause + 60;
  Timeline input;
  input.press(kPlayAt, "ButtonPlay").press(kToggle, "ToggleTips").press(kResume, "ButtonResume");
  GetParam().pause(input, kPause);
  std::map<std::int64_t, Moment> moments;
  Game game(input, kResume + 30, [&](Engine& engine, std::int64_t frame) {
    if (const Quorrel::ZibGameController* running = controller(engine)) {
      moments[frame] = {engine.world().clock().timeScale(), engine.world().clock().time(),
                        isActive(engine, "PauseCanvas"), isActive(engine, "GameCanvas"), running->showTips};
    }
    return false;
  });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();

  const Moment& before = moments[kPause - 1];
  EXPECT_TRUE(before.tips) << "tips are on in a fresh installation";
  const Moment& paused = moments[kPause + 1];
  EXPECT_EQ(paused.timeScale, 0.0f);
  EXPECT_TRUE(paused.pauseMenu);
  EXPECT_FALSE(paused.hud);
  EXPECT_EQ(moments[kResume - 1].time, paused.time) << "game time stands still in the pause menu";
  EXPECT_FALSE(moments[kToggle].tips);

  const Moment& resumed = moments[kResume];
  EXPECT_EQ(resumed.timeScale, 1.0f);
  EXPECT_FALSE(resumed.pauseMenu);
  EXPECT_TRUE(resumed.hud);
  EXPECT_FALSE(resumed.tips);
  EXPECT_GT(moments[kResume + 20].time, resumed.time);
  EXPECT_EQ(game.engine().settings().getFloat("ShowTips", -1.0f), 0.0f) << "the next game reads tips off";
  EXPECT_EQ(game.run.log.count(platform::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GameFlowPause,
    ::testing::Values(PauseCase{"PauseButton", [](Timeline& input, int frame) { input.press(frame, "ButtonPause"); }},
                      PauseCase{"EscapeKey", [](Timeline& input, int frame) { input.tap(frame, "Cancel"); }},
                      // The window loses the focus during play (PauseOnFocusLoss on the controller).
                      PauseCase{"FocusLost",
                                [](Timeline& input, int frame) {
                                  input.event({{"frame", frame}, {"focus", false}});
                                  input.event({{"frame", frame + 20}, {"focus", true}});
                                }}),
    [](const auto& info) { return std::string(info.param.what); });

// --- The rules the game scene's data makes ---------------------------------------------------------------
// The shipped game scene started on its own on a fresh installation, with nobody at the controls. Once the
// start delay is over (kPlace), the test puts actors from the game's own templates on the field, facing the
// player as the spawner does, and watches what the scene's zones and touch functions make of them. The
// spawner's own objects appear at the far end meanwhile and are many seconds away from the player.

constexpr int kPlace = 2 * kFps + 15;
constexpr int kRuleFrames = kPlace + 8 * kFps;

platform::GameObject& place(Engine& engine, const std::string& name, platform::Vec3 at) {
  const platform::GameObject* source = engine.world().templates().find(name);
  if (source == nullptr) throw std::runtime_error("the data has no template " + name);
  return engine.world().objects().instantiate(*source, at, platform::quatFromEuler({0.0f, 180.0f, 0.0f}));
}

// The text of the label at a path of child names under the object named `root`.
std::string textUnder(Engine& engine, const std::string& root, std::initializer_list<const char*> path) {
  platform::GameObject* found = object(engine, root);
  const platform::Transform* at = found != nullptr ? &found->transform() : nullptr;
  for (const char* child : path) at = at != nullptr ? at->find(child) : nullptr;
  const auto* label = at != nullptr ? at->gameObject().getComponent<platform::Text>() : nullptr;
  return label != nullptr ? label->text : "<no label under " + root + ">";
}

std::size_t countOf(Engine& engine, const std::string& name) {
  std::size_t count = 0;
  for (const auto& found : engine.world().objects().objects()) {
    if (found->name() == name && !found->isDestroyed()) ++count;
  }
  return count;
}

// Plays the game scene with `setUp` run at kPlace and `watch` after every later frame until it returns true.
struct RuleGame : Game {
  RuleGame(std::function<void(Engine&)> setUp, std::function<bool(Engine&, std::int64_t)> watch)
      : Game(Timeline(), kRuleFrames,
             [setUp, watch](Engine& engine, std::int64_t frame) {
               if (frame < kPlace) return false;
               if (frame == kPlace) {
                 setUp(engine);
                 return false;
               }
               return watch(engine, frame);
             },
             {"--scene", "GameScreen"}) {}
};

TEST(GameRules, TheReadyGoEffectShowsDuringTheStartDelayOnly) {
  std::string ready, go;
  bool goneWhenPlayStarts = false;
  Game game(Timeline(), kPlace,
            [&](Engine& engine, std::int64_t frame) {
              if (frame == 10) {
                ready = textUnder(engine, "ReadyGo", {"Ready", "Model"});
                go = textUnder(engine, "ReadyGo", {"Go", "Model"});
              }
              if (frame == 2 * kFps + 1) goneWhenPlayStarts = object(engine, "ReadyGo") == nullptr;
              return false;
            },
            {"--scene", "GameScreen"});
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  EXPECT_EQ(ready, "READY?");
  EXPECT_EQ(go, "GO!");
  EXPECT_TRUE(goneWhenPlayStarts);
}

TEST(GameRules, AnEnemyCrossingTheDefenceLineEndsTheRun) {
  // An outer lane, away from the player in the middle one: only the line can end the run.
  bool over = false;
  RuleGame game(
      [](Engine& engine) {
        place(engine, "EnemyGrunt", {-4.0f, 0.0f, 1.0f});
      },
      [&](Engine& engine, std::int64_t) { return over = controller(engine)->isGameOver; });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  ASSERT_TRUE(over) << "the grunt walked over the defence line";
  Engine& engine = game.engine();
  EXPECT_TRUE(object(engine, "Player")->getComponent<Quorrel::ZibPlayer>()->isDead);
  EXPECT_EQ(controller(engine)->killCount, 0);
  EXPECT_EQ(game.run.log.count(platform::LogLevel::Error), 0u);
}

TEST(GameRules, APickupLetPastIsCollectedAtTheLineWithoutItsPower) {
  RuleGame game(
      [](Engine& engine) {
        place(engine, "PickupBonus", {-4.0f, 0.0f, 1.0f});
      },
      [](Engine& engine, std::int64_t) { return controller(engine)->killCount == 1; });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  const Quorrel::ZibGameController& gc = *controller(game.engine());
  ASSERT_EQ(gc.killCount, 1) << "it counts toward the level";
  EXPECT_EQ(gc.scoreCount, 10.0f) << "the kill's bonus, but not the pickup's 100 points";
  EXPECT_EQ(gc.streak, 2);
  EXPECT_FALSE(gc.isGameOver);
  EXPECT_EQ(countOf(game.engine(), "PickupBonus"), 0u);
}

TEST(GameRules, APickupThatReachesThePlayerGivesItsPowerAndTheBonusPopsUpAndGoes) {
  double caughtAt = -1.0;
  std::string popup;
  double popupGoneAt = -1.0;
  RuleGame game(
      [](Engine& engine) {
        place(engine, "PickupBonus", {0.0f, 0.0f, 2.5f});
      },
      [&](Engine& engine, std::int64_t) {
        const double now = engine.world().clock().time();
        if (caughtAt < 0.0 && controller(engine)->killCount == 1) {
          caughtAt = now;
          popup = textUnder(engine, "BonusPopup", {"Text"});
        }
        if (caughtAt >= 0.0 && popupGoneAt < 0.0 && countOf(engine, "BonusPopup") == 0) popupGoneAt = now;
        return popupGoneAt >= 0.0;
      });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  ASSERT_GE(caughtAt, 0.0) << "the player caught the pickup";
  EXPECT_EQ(controller(game.engine())->scoreCount, 110.0f) << "100 from \"ChangeScore\", 10 for the kill";
  EXPECT_EQ(popup, "+10");
  ASSERT_GE(popupGoneAt, 0.0) << "the popup removes itself";
  EXPECT_LT(popupGoneAt - caughtAt, 1.5);
}

TEST(GameRules, TheBombKillsEveryEnemyAndShakesTheCamera) {
  bool shaking = false;
  std::size_t debris = 0;
  RuleGame game(
      [](Engine& engine) {
        place(engine, "EnemyGrunt", {-4.0f, 0.0f, 20.0f});
        place(engine, "EnemyBrute", {4.0f, 0.0f, 20.0f});
        place(engine, "PickupBomb", {0.0f, 0.0f, 2.5f});
      },
      [&](Engine& engine, std::int64_t) {
        if (controller(engine)->killCount < 3) return false;
        shaking = object(engine, "MainCamera")->getComponent<Varnok::ZibShakeCamera>()->isShaking;
        debris = countOf(engine, "GruntDebris") + countOf(engine, "BruteDebris");
        return true;
      });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  Engine& engine = game.engine();
  ASSERT_GE(controller(engine)->killCount, 3) << "two enemies and the bomb itself";
  // The spawner's own enemies go too; only one it clones in the very frame of the blast can be left.
  for (const Quorrel::ZibEnemy* enemy : engine.world().objects().findObjectsOfType<Quorrel::ZibEnemy>()) {
    EXPECT_FALSE(enemy->started()) << enemy->gameObject().name() << " outlived the bomb";
  }
  EXPECT_GE(debris, 2u) << "every death throws its debris";
  EXPECT_TRUE(shaking);
}

TEST(GameRules, TheFreezeSlowsEveryEnemyForFiveSeconds) {
  Quorrel::ZibEnemy::speedMultiplier = 1.0f;
  double frozenAt = -1.0, thawedAt = -1.0;
  RuleGame game(
      [](Engine& engine) {
        place(engine, "EnemyArmored", {4.0f, 0.0f, 25.0f});
        place(engine, "PickupFreeze", {0.0f, 0.0f, 2.5f});
      },
      [&](Engine& engine, std::int64_t) {
        const double now = engine.world().clock().time();
        if (frozenAt < 0.0 && Quorrel::ZibEnemy::speedMultiplier == 0.2f) frozenAt = now;
        if (frozenAt >= 0.0 && Quorrel::ZibEnemy::speedMultiplier == 1.0f) thawedAt = now;
        return thawedAt >= 0.0;
      });
  Quorrel::ZibEnemy::speedMultiplier = 1.0f;
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  ASSERT_GE(frozenAt, 0.0) << "the player caught the freeze";
  ASSERT_GE(thawedAt, 0.0);
  EXPECT_NEAR(thawedAt - frozenAt, 5.0, 1.5 / kFps);
}

TEST(GameRules, AShotThatMissesResetsTheStreakAtTheFarWallAndGoes) {
  RuleGame game(
      [](Engine& engine) {
        controller(engine)->streak = 4;
        // Past the far end, where no enemy stands: nothing but the wall is in its way.
        platform::GameObject& shot = place(engine, "ShotBolt", {0.0f, 1.0f, 31.0f});
        shot.getComponent<platform::RigidBody>()->setVelocity({0.0f, 0.0f, 26.0f});
      },
      [](Engine& engine, std::int64_t) { return countOf(engine, "ShotBolt") == 0; });
  ASSERT_EQ(game.status, 0) << game.run.runner.error();
  Engine& engine = game.engine();
  ASSERT_EQ(countOf(engine, "ShotBolt"), 0u) << "the shot ends at the wall";
  EXPECT_EQ(controller(engine)->streak, 1);
  EXPECT_EQ(countOf(engine, "TipMiss"), 1u) << "the first miss of an installation shows its tip";
}

}  // namespace
