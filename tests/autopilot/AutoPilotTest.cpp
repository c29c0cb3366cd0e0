// The autopilot playing a small game scene of its own through the whole engine: it wins levels and goes on,
// picks the shot type by the enemy, restarts after a lost run, plays a phone's on-screen shoot buttons,
// leaves a pause to the person, survives the window letting go of its keys, waits out an advertisement and
// closes it, and changes the game only through input (a replay of what it posted plays the same game).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "actors/ZibEnemy.hpp"
#include "autopilot/AutoPilot.hpp"
#include "gameplay/ZibGameController.hpp"
#include "headless/HeadlessFixture.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SettingsStore.hpp"
#include "session/GameTypes.hpp"

namespace {

using Json = nlohmann::json;

// What the test game is made of; each test changes what it is about.
struct GameData {
  int enemyCount = 12;
  float enemySpeed = 2.0f;
  float spawnDelay = 1.2f;
  // Weights of the spawn table: a grunt (health 3) dies to any shot, a tank (health 8) to one heavy shot or two
  // bolts; pickups walk like enemies and stop shots.
  int grunts = 3;
  int tanks = 1;
  float tankHealth = 8.0f;
  int pickups = 1;
  bool phoneControls = false;
};

Json component(const std::string& type, Json fields = Json::object()) {
  fields["type"] = type;
  return fields;
}

Json ref(const std::string& id) { return Json{{"ref", id}}; }

Json label(const std::string& name) {
  return Json{{"name", name}, {"components", Json::array({component("RichText")})}};
}

// A zone across every lane at z, whose contact with an object tagged `tag` sends `message` to `target`.
Json zone(const std::string& name, float z, const std::string& layer, const std::string& tag,
          const std::string& message, const std::string& target, const std::string& sound) {
  Json function = component("ZibTriggerFunction",
                            {{"touchTargetTags", Json::array({tag})},
                             {"touchFunctions", Json::array({{{"functionName", message}, {"targetTag", target}}})}});
  if (!sound.empty()) function["soundHit"] = {{"sound", sound}};
  return Json{
      {"name", name},
      {"layer", layer},
      {"transform", {{"position", {0, 0, z}}}},
      {"components", Json::array({component("Collider", {{"size", {12, 2, 1}}, {"isTrigger", true}}), function})}};
}

Json walker(const std::string& tag, const std::string& layer, Json behaviour) {
  return Json{{"tag", tag},
              {"layer", layer},
              {"components", Json::array({component("Collider", {{"isTrigger", true}}),
                                          component("AnimationPlayer", {{"playAutomatically", false}}), behaviour})},
              {"children", Json::array({{{"name", "Model"}}})}};
}

Json enemy(float health) {
  return walker("Enemy", "Enemy",
                component("ZibEnemy", {{"health", health},
                                       {"moveAnimation", {{"clip", "stride"}}},
                                       {"touchFunctions",
                                        Json::array({{{"functionName", "Die"}, {"targetTag", "TouchTarget"}}})}}));
}

Json shot(float damage, const std::string& hitSound) {
  return Json{
      {"tag", "Shot"},
      {"layer", "Shot"},
      {"components",
       Json::array({component("RigidBody", {{"useGravity", false}}),
                    component("Collider", {{"shape", "sphere"}, {"size", {0.2, 0.2, 0.2}}, {"isTrigger", true}}),
                    component("ZibShot", {{"shotDamage", damage}, {"soundHit", {{"sound", hitSound}}}})})}};
}

Json button(const std::string& name, const std::string& message, const std::string& target, Json argument = nullptr) {
  Json fields = {{"message", message}, {"target", ref(target)}};
  if (!argument.is_null()) fields["argument"] = argument;
  return headlesstest::element(name, 0, 0, 100, 50, Json::array({component("Button", fields)}));
}

// The game scene "GameScreen": five lanes 30 long, the controller with a two-level table (entry 0, then the
// level a fresh installation plays) and the levels after it, the player with two shot types on Fire1 and
// Fire2, the defence line and the pickup collector behind the player, the far wall, the HUD labels and the
// two result screens with their buttons. On a phone, on-screen shoot buttons stand in for Fire1 and Fire2.
void writeGame(const headlesstest::DataFolder& data, const GameData& game) {
  data.write("clips/stride.json",
             R"({"wrap": "loop", "length": 1, "tracks": {"position": [{"time": 0, "value": [0, 0, 0]}]}})");
  for (const char* sound : {"boltHit", "heavyHit", "miss"}) {
    data.write(std::string("sounds/") + sound + ".json", R"({"duration": 0.05, "layers": [{"wave": "sine"}]})");
  }
  data.write("templates/Grunt.json", enemy(3).dump());
  data.write("templates/Tank.json", enemy(game.tankHealth).dump());
  data.write("templates/Coin.json",
             walker("Pickup", "Pickup",
                    component("ZibItem", {{"moveAnimation", {{"clip", "stride"}}},
                                          {"touchFunctions", Json::array({{{"functionName", "ChangeScore"},
                                                                           {"targetTag", "GameController"},
                                                                           {"functionParameter", 50}}})}}))
                 .dump());
  data.write("templates/Bolt.json", shot(5, "boltHit").dump());
  data.write("templates/Heavy.json", shot(10, "heavyHit").dump());

  Json levels = Json::array();
  for (int level = 0; level < 4; ++level) {
    levels.push_back({{"levelName", "LEVEL " + std::to_string(level)},
                      {"enemyCount", game.enemyCount},
                      {"enemySpeed", game.enemySpeed},
                      {"spawnDelay", game.spawnDelay}});
  }
  Json spawns = Json::array({{{"spawnObject", {{"template", "Grunt"}}}, {"spawnChance", game.grunts}},
                             {{"spawnObject", {{"template", "Tank"}}}, {"spawnChance", game.tanks}},
                             {{"spawnObject", {{"template", "Coin"}}}, {"spawnChance", game.pickups}}});
  Json controller = component("ZibGameController", {{"scoreUI", ref("TextScore")},
                                                    {"currentUserLevelUI", ref("TextStage")},
                                                    {"diamondNumberUI", ref("TextDiamonds")},
                                                    {"coinNumberUI", ref("TextCoins")},
                                                    {"playerObject", ref("Player")},
                                                    {"lanePositions", {-4, -2, 0, 2, 4}},
                                                    {"currentLane", 2},
                                                    {"laneLength", 30},
                                                    {"levels", levels},
                                                    {"spawns", spawns},
                                                    {"shootButtons", {"Fire1", "Fire2"}},
                                                    {"startDelay", 1},
                                                    {"gameCanvas", ref("GameCanvas")},
                                                    {"gameOverCanvas", ref("GameOverCanvas")},
                                                    {"gameOverScreen", ref("GameOverCanvas")},
                                                    {"gameWonScreen", ref("GameWonScreen")}});
  if (game.phoneControls) controller["mobileShootButtons"] = ref("MobileShootButtons");

  Json hud = Json::array({label("TextScore"), label("TextStage"), label("TextDiamonds"), label("TextCoins")});
  if (game.phoneControls) {
    hud.push_back({{"name", "MobileShootButtons"},
                   {"children", Json::array({button("ButtonFire1", "Shoot", "Player", {{"int", 0}}),
                                             button("ButtonFire2", "Shoot", "Player", {{"int", 1}})})}});
  }
  Json objects = Json::array({
      {{"name", "GameController"},
       {"tag", "GameController"},
       {"components", Json::array({component("AudioPlayer"), controller})}},
      {{"name", "Player"},
       {"tag", "Player"},
       {"layer", "Player"},
       {"components", Json::array({component("Collider", {{"isTrigger", true}}),
                                   component("ZibPlayer", {{"shotObjects", Json::array({{{"template", "Bolt"}},
                                                                                        {{"template", "Heavy"}}})},
                                                           {"shotSource", ref("Muzzle")},
                                                           {"shotSpeed", 15}})})},
       {"children", Json::array({{{"name", "Muzzle"}, {"transform", {{"position", {0, 0, 0.8}}}}}})}},
      zone("DefenceLine", -1.5f, "Trigger", "Enemy", "Die", "Player", ""),
      zone("PickupCollector", -1.5f, "Trigger", "Pickup", "Die", "TouchTarget", ""),
      zone("FarWall", 32.0f, "Default", "Shot", "ResetStreak", "GameController", "miss"),
      {{"name", "GameCanvas"}, {"components", Json::array({component("Canvas")})}, {"children", hud}},
      // The game-over screen is the game-over canvas itself: the controller hides the canvas at scene start
      // and the screen shows its own object.
      {{"name", "GameOverCanvas"},
       {"components",
        Json::array({component("Canvas"), component("GameOverScript", {{"pointsText", ref("OverPoints")}})})},
       {"children", Json::array({{{"name", "TextHighScore"}, {"components", Json::array({component("Text")})}},
                                 label("OverPoints"),
                                 button("ButtonRestartVideo", "RestartButton", "GameOverCanvas")})}},
      {{"name", "WonCanvas"},
       {"components", Json::array({component("Canvas")})},
       {"children",
        Json::array({{{"name", "GameWonScreen"},
                      {"active", false},
                      {"components", Json::array({component("GameWonScript", {{"pointsText", ref("WonPoints")},
                                                                              {"audS", ref("GameController")},
                                                                              {"parent", ref("Layout")},
                                                                              {"coinReward", ref("CoinReward")},
                                                                              {"coinRewardBtn", ref("CoinButton")},
                                                                              {"highScore", ref("NewBest")}})})},
                      {"children",
                       Json::array({label("WonPoints"),
                                    {{"name", "Layout"},
                                     {"children", Json::array({{{"name", "Head"}},
                                                               {{"name", "Body"},
                                                                {"children", Json::array({{{"name", "Banner"}}})}}})}},
                                    {{"name", "CoinReward"}, {"active", false}},
                                    {{"name", "CoinButton"}},
                                    {{"name", "NewBest"}, {"components", Json::array({component("Text")})}},
                                    button("ButtonNextLevel", "playNextLevel", "GameWonScreen")})}}})}},
  });
  data.write("scenes.json", R"({"first": "GameScreen", "scenes": ["GameScreen"]})");
  data.write("scenes/GameScreen.json", Json{{"objects", objects}}.dump());
}

// The engine over the test game with the autopilot (or another feed) as its input feed, on a fresh store.
class AutoPilotGame {
 public:
  AutoPilotGame(const GameData& game, std::uint64_t seed, platform::WorldSystem* feed = nullptr,
                platform::RuntimePlatform platform = platform::RuntimePlatform::Linux) {
    writeGame(data_, game);
    registerGameTypes(types_);
    log_.addSink(capture_);
    Quorrel::ZibEnemy::speedMultiplier = 1.0f;
    platform::EngineOptions options;
    options.dataDir = data_.path();
    options.seed = seed;
    options.platform = platform;
    options.inputFeed = feed != nullptr ? feed : &pilot_;
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    if (feed == nullptr) pilot_.attach(*engine_);
  }
  ~AutoPilotGame() {
    engine_.reset();
    Quorrel::ZibEnemy::speedMultiplier = 1.0f;
  }

  platform::Engine& engine() { return *engine_; }
  void start() { engine_->start(); }
  void frame() { engine_->frame(kFrame); }
  // Runs frames until `done` holds, at most `limit`; false if it never did.
  bool runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  const Quorrel::ZibGameController* controller() const {
    return engine_->world().objects().findObjectOfType<Quorrel::ZibGameController>();
  }
  std::int32_t storedLevel() { return engine_->settings().getInt("usr_curr_level", 1); }
  std::size_t plays(const std::string& clip) {
    std::size_t count = 0;
    for (const auto& play : engine_->recordedAudio()->plays()) count += play.clip == clip ? 1 : 0;
    return count;
  }
  std::int64_t frameNumber() { return engine_->world().clock().frame(); }
  std::size_t adRequests(const std::string& operation, const std::string& placement) {
    std::size_t count = 0;
    for (const auto& request : engine_->ads().requests()) {
      count += request.operation == operation && request.placement == placement ? 1 : 0;
    }
    return count;
  }

  static constexpr double kFrame = 1.0 / 50.0;
  // Ten minutes of game time.
  static constexpr int kTenMinutes = 30000;

 private:
  headlesstest::DataFolder data_;
  platform::TypeRegistry types_;
  platform::Log log_;
  platform::LogCapture capture_;
  AutoPilot pilot_;
  std::unique_ptr<platform::Engine> engine_;
};

TEST(AutoPilotGameTest, WinsLevelAfterLevelWithoutMissingAndUsesTheShotThatKillsInFewestShots) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    AutoPilotGame game(GameData{}, seed);
    game.start();
    // A fresh installation plays level 1; each won level stores the next and the bot goes on to it.
    ASSERT_TRUE(game.runUntil([&] { return game.storedLevel() >= 3; }, AutoPilotGame::kTenMinutes))
        << "stored level " << game.storedLevel();
    // No shot of the bot's flew into an empty lane and reached the far wall.
    EXPECT_EQ(game.plays("miss"), 0u);
    // Grunts (health 3) die to a bolt (Fire1, first on the tie); tanks (health 8) to one heavy shot (Fire2)
    // rather than two bolts.
    EXPECT_GT(game.plays("boltHit"), 0u);
    EXPECT_GT(game.plays("heavyHit"), 0u);
  }
}

TEST(AutoPilotGameTest, RestartsALostRunFromTheGameOverScreen) {
  // Tanks that take four heavy shots, one every 0.3 s: nobody holds five lanes of them.
  GameData hopeless;
  hopeless.grunts = 0;
  hopeless.pickups = 0;
  hopeless.tankHealth = 40.0f;
  hopeless.spawnDelay = 0.3f;
  hopeless.enemySpeed = 4.0f;
  AutoPilotGame game(hopeless, 7);
  game.start();
  int runsLost = 0;
  int scenesStarted = 0;
  const Quorrel::ZibGameController* seen = nullptr;
  bool wasOver = false;
  ASSERT_TRUE(game.runUntil(
      [&] {
        const Quorrel::ZibGameController* controller = game.controller();
        if (controller == nullptr) return false;
        // A restarted scene's controller may be made where the last one was freed: a run that is over no
        // longer is a new scene too.
        if (controller != seen || (wasOver && !controller->isGameOver)) ++scenesStarted;
        seen = controller;
        if (controller->isGameOver && !wasOver) ++runsLost;
        wasOver = controller->isGameOver;
        return scenesStarted == 3;
      },
      3000));
  EXPECT_EQ(runsLost, 2);
  // Each restart went through the game-over screen's restart button, which asks for the rewarded video.
  EXPECT_EQ(game.adRequests("show", "rewardedVideo"), 2u);
  EXPECT_EQ(game.storedLevel(), 1);
}

TEST(AutoPilotGameTest, PlaysTheOnScreenShootButtonsOnAPhone) {
  GameData phone;
  phone.phoneControls = true;
  AutoPilotGame game(phone, 4, nullptr, platform::RuntimePlatform::Android);
  game.start();
  // On a phone the shoot buttons of the input settings are not read: only the on-screen ones can win.
  ASSERT_TRUE(game.runUntil([&] { return game.storedLevel() >= 2; }, AutoPilotGame::kTenMinutes));
  EXPECT_GT(game.plays("heavyHit"), 0u);
}

TEST(AutoPilotGameTest, LeavesAPauseToThePersonAndPlaysOnAfterIt) {
  AutoPilotGame game(GameData{}, 5);
  game.start();
  platform::Input& input = game.engine().input();
  // Into the run, with an enemy on the field.
  ASSERT_TRUE(game.runUntil(
      [&] {
        return game.controller()->killCount >= 2 &&
               !game.engine().world().objects().findObjectsOfType<Quorrel::ZibEnemy>().empty();
      },
      3000));
  // The person presses Escape (the pause button) on the keyboard.
  input.keyDown(platform::Key::Escape);
  game.frame();
  input.keyUp(platform::Key::Escape);
  game.frame();
  ASSERT_TRUE(game.controller()->isPaused);
  for (int i = 0; i < 200; ++i) {
    game.frame();
    ASSERT_TRUE(game.controller()->isPaused);
    // What the bot held went up as the pause came; since then it has posted nothing.
    ASSERT_TRUE(input.appliedEvents().empty()) << "frame " << game.frameNumber();
  }
  input.keyDown(platform::Key::Escape);
  game.frame();
  input.keyUp(platform::Key::Escape);
  ASSERT_TRUE(game.runUntil([&] { return game.storedLevel() >= 2; }, AutoPilotGame::kTenMinutes));
}

// The window lets go of every key when it loses the focus; the bot must notice it no longer holds the axis
// or a shoot button. This window loses it in every other frame, right after the bot has posted its input.
class ReleasingFeed final : public platform::WorldSystem {
 public:
  explicit ReleasingFeed(AutoPilot& pilot) : pilot_(pilot) {}
  void attach(platform::Engine& engine) { engine_ = &engine; }
  void sampleInput() override {
    pilot_.sampleInput();
    if (engine_->world().clock().frame() % 2 == 0) engine_->input().post(platform::InputEvent::releaseAll());
  }

 private:
  AutoPilot& pilot_;
  platform::Engine* engine_ = nullptr;
};

TEST(AutoPilotGameTest, HoldsWhatItNeedsAgainAfterTheWindowLetsGoOfEverything) {
  AutoPilot pilot;
  ReleasingFeed feed(pilot);
  AutoPilotGame game(GameData{}, 6, &feed);
  feed.attach(game.engine());
  pilot.attach(game.engine());
  game.start();
  ASSERT_TRUE(game.runUntil([&] { return game.storedLevel() >= 2; }, AutoPilotGame::kTenMinutes));
}

// Posts recorded input events at the frames they were applied in.
class ReplayFeed final : public platform::WorldSystem {
 public:
  explicit ReplayFeed(const std::map<std::int64_t, std::vector<platform::InputEvent>>& events) : events_(events) {}
  void attach(platform::Engine& engine) { engine_ = &engine; }
  void sampleInput() override {
    auto found = events_.find(engine_->world().clock().frame());
    if (found == events_.end()) return;
    for (const platform::InputEvent& event : found->second) engine_->input().post(event);
  }

 private:
  const std::map<std::int64_t, std::vector<platform::InputEvent>>& events_;
  platform::Engine* engine_ = nullptr;
};

TEST(AutoPilotGameTest, ChangesTheGameOnlyThroughInputSoItsInputReplaysTheSameGame) {
  struct Result {
    std::int64_t wonAt = -1;
    float scoreCount = 0.0f;
    std::int32_t killCount = 0;
  };
  auto won = [](AutoPilotGame& game, Result& result) {
    const Quorrel::ZibGameController* controller = game.controller();
    if (controller == nullptr || !controller->isGameWon) return false;
    result = {game.frameNumber(), controller->scoreCount, controller->killCount};
    return true;
  };

  std::map<std::int64_t, std::vector<platform::InputEvent>> posted;
  Result played;
  {
    AutoPilotGame game(GameData{}, 9);
    game.start();
    ASSERT_TRUE(game.runUntil(
        [&] {
          const std::vector<platform::InputEvent>& applied = game.engine().input().appliedEvents();
          if (!applied.empty()) posted[game.engine().input().sampledFrame()] = applied;
          return won(game, played);
        },
        AutoPilotGame::kTenMinutes));
  }
  ASSERT_FALSE(posted.empty());

  ReplayFeed replay(posted);
  AutoPilotGame game(GameData{}, 9, &replay);
  replay.attach(game.engine());
  game.start();
  Result replayed;
  ASSERT_TRUE(game.runUntil([&] { return won(game, replayed); }, AutoPilotGame::kTenMinutes));
  EXPECT_EQ(replayed.wonAt, played.wonAt);
  EXPECT_EQ(replayed.scoreCount, played.scoreCount);
  EXPECT_EQ(replayed.killCount, played.killCount);
}

TEST(AutoPilotGameTest, ClosesAnAdvertisementAfterAMomentAndDoesNotPlayBehindIt) {
  platform::Engine* engine = nullptr;
  // The game stands still behind an advertisement, so the moment is counted in the front end's frames.
  int frameCalls = 0;
  std::vector<int> closedAt;
  AutoPilot pilot(AutoPilot::Options{[&] {
    closedAt.push_back(frameCalls);
    engine->ads().completeShow(platform::ShowResult::Finished);
  }});
  AutoPilotGame game(GameData{}, 3, &pilot);
  engine = &game.engine();
  pilot.attach(game.engine());
  // As in the window: an advertisement stays up until the player closes it.
  game.engine().ads().setAutomaticOutcome(std::nullopt);
  game.start();

  std::vector<int> shownAt;
  bool wasUp = false;
  for (int i = 0; i < AutoPilotGame::kTenMinutes && game.storedLevel() < 3; ++i) {
    bool up = game.engine().ads().showing() != nullptr;
    if (up && !wasUp) shownAt.push_back(frameCalls + 1);
    wasUp = up;
    ++frameCalls;
    game.frame();
    if (!up) continue;
    // Behind the advertisement it only lets go of what it held.
    for (const platform::InputEvent& event : game.engine().input().appliedEvents()) {
      EXPECT_TRUE(event.value == 0.0f) << "frame " << game.frameNumber() << ": " << event.name;
    }
  }
  ASSERT_EQ(game.storedLevel(), 3);
  // The interstitial of the first level-won screen's next button; each advertisement closed once, after a
  // second of looking at it (50 frames of 1/50 s).
  ASSERT_FALSE(shownAt.empty());
  ASSERT_EQ(closedAt.size(), shownAt.size());
  for (std::size_t i = 0; i < shownAt.size(); ++i) EXPECT_GE(closedAt[i] - shownAt[i], 50) << i;
}

}  // namespace
