#pragma once

#include <functional>
#include <string>
#include <vector>

#include "actors/ActorTypes.hpp"
#include "actors/ZibEnemy.hpp"
#include "gameplay/GameplayTypes.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/scene/EngineTypes.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "screens/ScreenTypes.hpp"
#include "support/EngineFixture.hpp"

namespace gameplaytest {

using Json = nlohmann::json;

// Stand-in for the player: keeps the shot types it is told to fire.
class StubPlayer final : public platform::Behaviour {
 public:
  // The description is built on the first call and shared afterwards. The message is found by its
  // text, so "Shoot" has to stay the name the controller sends.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<StubPlayer>("StubPlayer")
                                               .state("shots", &StubPlayer::shots)
                                               .message("Shoot", &StubPlayer::Shoot);
    return info;
  }
  // Shot types in the order they arrived, so a test can check both how many shots were fired and
  // which.
  std::vector<std::int32_t> shots;
  void Shoot(std::int32_t shotType) { shots.push_back(shotType); }
};

// Stand-in for a spawnable enemy or pickup (and a boss): keeps the speeds it is given.
class StubWalker final : public platform::Behaviour {
 public:
  // Works as in StubPlayer: the speed arrives as a message by name, so a spawned object needs no
  // real walking behaviour to receive it.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<StubWalker>("StubWalker")
                                               .state("speeds", &StubWalker::speeds)
                                               .message("SetSpeed", &StubWalker::SetSpeed);
    return info;
  }
  // Keeps each value instead of only the last, so a repeated or later change of speed can be seen.
  std::vector<float> speeds;
  void SetSpeed(float setValue) { speeds.push_back(setValue); }
};

// A record's fields as declared, each with the value a default-made record holds.
template <class R>
std::vector<std::pair<std::string, nlohmann::json>> declaredDefaults() {
  // The braces value-initialise the record, so a member without its own initialiser reads as zero
  // and not as an arbitrary value.
  const R fresh{};
  std::vector<std::pair<std::string, nlohmann::json>> fields;
  // Uses the record's own field table, in its order, so a newly declared field appears here
  // without any change to this function.
  for (const auto& field : platform::RecordFields<R>::get().fields())
    fields.emplace_back(field.name, field.write(field, fresh));
  return fields;
}

// A game scene around one controller, run by a full engine (input, interface, advertising, audio) over a
// data folder with the game's own engine files, clips and sounds. The scene is JSON that a test edits
// before start(): `controllerFields()` are the controller's designer values; the default scene has the four
// HUD labels and a score text in the in-game canvas "HUD", a progress image, a pause menu, the game-over
// panel (also its result screen, with a child "TextHighScore"), the level-won panel, a level banner and a
// stand-in player, on three lanes at x = -2, 0 and 2. The level table has three entries, so a fresh
// installation plays index 1, which can be won.
class ControllerFixture : public testsupport::EngineFixture {
 protected:
  ControllerFixture() : EngineFixture("gameplay", 0.25) {
    data_.copyFromData({"physics.json", "input.json", "ads.json", "sounds", "clips"});

    platform::registerEngineTypes(types_);
    registerGameplayTypes(types_);
    registerActorTypes(types_);
    registerScreenTypes(types_);
    types_.add<StubPlayer>();
    types_.add<StubWalker>();

    writeTemplate("Walker", {{"components", {{{"type", "StubWalker"}}}}});
    writeTemplate("Boss", {{"components", {{{"type", "StubWalker"}}}}});
    writeTemplate("Enemy", {{"components", {{{"type", "ZibEnemy"}}}}});
    writeTemplate("Popup", {{"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}});
    for (const char* tip : {"StartTipCard", "StreakTipCard", "MissTipCard", "LoseTipCard", "ReadyGo"}) {
      writeTemplate(tip, Json::object());
    }
    scene_ = defaultScene();
    ZibEnemyMultiplier() = 1.0f;
  }

  // Returns a reference to the static itself, so a test can assign through the call as well as
  // read it.
  static float& ZibEnemyMultiplier() { return Quorrel::ZibEnemy::speedMultiplier; }

  // Speed and delay have defaults because many tests only care about the name and the number of
  // enemies.
  static Json level(const std::string& name, int enemyCount, float speed = 1.5f, float spawnDelay = 1.0f) {
    return {{"levelName", name}, {"enemyCount", enemyCount}, {"enemySpeed", speed}, {"spawnDelay", spawnDelay}};
  }
  // A reference names an object of the same scene, whereas tmpl() below names a file in the
  // templates folder.
  static Json ref(const std::string& id) { return {{"ref", id}}; }
  static Json tmpl(const std::string& name) { return {{"template", name}}; }

  static Json defaultScene() {
    // Lane index 1 is the middle one, at x = 0, so a test can move either way from the start. With
    // a single spawn entry it is known beforehand that a "Walker" will appear.
    Json controller = {
        {"type", "ZibGameController"},
        {"scoreUI", ref("ScoreUI")},
        {"currentUserLevelUI", ref("LevelUI")},
        {"diamondNumberUI", ref("DiamondUI")},
        {"coinNumberUI", ref("CoinUI")},
        {"scoreText", ref("ScoreText")},
        {"playerObject", ref("Player")},
        {"lanePositions", {-2.0, 0.0, 2.0}},
        {"currentLane", 1},
        {"laneLength", 20.0},
        {"spawns", {{{"spawnObject", tmpl("Walker")}, {"spawnChance", 1}}}},
        {"levels", {level("LEVEL 0", 2), level("LEVEL 1", 3), level("LEVEL 2", 4)}},
        {"startDelay", 0.0},
        {"shootButtons", {"Fire1", "Fire2"}},
        {"mainMenuLevelName", "MenuScreen"},
        {"gameCanvas", ref("HUD")},
        {"progressCanvas", ref("Progress")},
        {"pauseCanvas", ref("PauseMenu")},
        {"gameOverCanvas", ref("GameOverPanel")},
        {"levelUpCanvas", ref("LevelBanner")},
        {"gameOverScreen", ref("GameOverPanel")},
        {"gameWonScreen", ref("GameWonPanel")},
    };
    // Gives an object with one component of the given type and no settings, for texts that a test
    // only reads.
    auto label = [](const std::string& name, const std::string& type) {
      return Json{{"name", name}, {"components", {{{"type", type}}}}};
    };
    Json objects = Json::array();
    // Must stay the first object, with the controller as its first component, because
    // controllerFields() reaches it by those two positions. The tag is what gc() searches for.
    objects.push_back({{"name", "GameController"},
                       {"tag", "GameController"},
                       {"components", {controller, {{"type", "AudioPlayer"}, {"playOnAwake", false}}}}});
    objects.push_back({{"name", "Player"}, {"tag", "Player"}, {"components", {{{"type", "StubPlayer"}}}}});
    objects.push_back(
        {{"name", "HUD"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {label("ScoreUI", "RichText"),
           label("LevelUI", "RichText"),
           label("DiamondUI", "RichText"),
           label("CoinUI", "RichText"),
           label("ScoreText", "Text"),
           {{"name", "Progress"},
            {"components", {{{"type", "Image"}, {"fillMethod", "Horizontal"}, {"raycastTarget", false}}}}}}}});
    objects.push_back({{"name", "PauseMenu"}, {"components", {{{"type", "Canvas"}}}}});
    // The same panel serves the controller as both gameOverCanvas and gameOverScreen, so either
    // reference shows or hides the same object.
    objects.push_back(
        {{"name", "GameOverPanel"},
         {"components", {{{"type", "Canvas"}}, {{"type", "GameOverScript"}, {"pointsText", ref("OverPoints")}}}},
         {"children",
          {{{"name", "OverPoints"}, {"components", {{{"type", "RichText"}}}}}, label("TextHighScore", "Text")}}});
    // Starts inactive, and so do the "NextButtons" inside it, so a test can tell when they are
    // switched on. Three of the script's references share the one "WonBest" text, which keeps the
    // scene small.
    objects.push_back({{"name", "GameWonPanel"},
                       {"active", false},
                       {"components",
                        {{{"type", "Canvas"}},
                         {{"type", "GameWonScript"},
                          {"pointsText", ref("WonPoints")},
                          {"audS", ref("GameController")},
                          {"parent", ref("GameWonPanel")},
                          {"coinReward", ref("WonBest")},
                          {"coinRewardBtn", ref("WonBest")},
                          {"highScore", ref("WonBest")}}}},
                       {"children",
                        {{{"name", "WonPoints"}, {"components", {{{"type", "RichText"}}}}},
                         {{"name", "Layout"}, {"children", {{{"name", "NextButtons"}, {"active", false}}}}},
                         {{"name", "WonBest"}, {"components", {{{"type", "Text"}}}}}}}});
    objects.push_back({{"name", "LevelBanner"}, {"children", {label("Text", "Text")}}});
    return {{"objects", objects}};
  }

  Json& controllerFields() { return scene_["objects"][0]["components"][0]; }
  Json& sceneObjects() { return scene_["objects"]; }
  void addObject(Json object) { scene_["objects"].push_back(std::move(object)); }
  void writeTemplate(const std::string& name, const Json& tree) { write("templates/" + name + ".json", tree.dump()); }

  // Writes the scenes and starts the engine in the game scene (before frame 0).
  void start(platform::RuntimePlatform runningAs = platform::RuntimePlatform::Linux) {
    write("scenes.json", R"({"first": "GameScreen", "scenes": ["GameScreen", "MenuScreen"]})");
    write("scenes/GameScreen.json", scene_.dump());
    write("scenes/MenuScreen.json", R"({"objects": []})");
    platform::EngineOptions options;
    options.seed = 11;
    options.platform = runningAs;
    buildEngine(options);
    if (storedBeforeStart) storedBeforeStart(engine_->settings());
    if (beforeSceneLoad) beforeSceneLoad(*engine_);
    engine_->start();
  }

  platform::SettingsStore& settings() { return engine_->settings(); }
  Quorrel::ZibGameController& gc() {
    return *world().objects().findWithTag("GameController")->getComponent<Quorrel::ZibGameController>();
  }
  bool send(const std::string& message, platform::MessageArg arg = {}) {
    return platform::send(gc().gameObject(), message, arg, platform::Receiver::Required);
  }

  std::string textOf(const std::string& objectName) { return component<platform::Text>(objectName).text; }
  std::string textOfChild(const std::string& parent, const std::string& child) {
    return firstLive(parent)->transform().find(child)->gameObject().getComponent<platform::Text>()->text;
  }

  // Runs on the engine's settings store before the scene loads (a stored level, a stored high score).
  std::function<void(platform::SettingsStore&)> storedBeforeStart;
  // Runs on the engine before the scene loads (the advertising service's script).
  std::function<void(platform::Engine&)> beforeSceneLoad;

  Json scene_;
};

}  // namespace gameplaytest
