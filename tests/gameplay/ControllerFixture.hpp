#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorTypes.hpp"
#include "actors/ZibEnemy.hpp"
#include "gameplay/GameplayTypes.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/camera/CameraTypes.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/input/InputTypes.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/camera/MeshRenderer.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiTypes.hpp"
#include "screens/ScreenTypes.hpp"

namespace gameplaytest {

using Json = nlohmann::json;

// Stand-in for the player: keeps the shot types it is told to fire.
class StubPlayer final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<StubPlayer>("StubPlayer")
                                               .state("shots", &StubPlayer::shots)
                                               .message("Shoot", &StubPlayer::Shoot);
    return info;
  }
  std::vector<std::int32_t> shots;
  void Shoot(std::int32_t shotType) { shots.push_back(shotType); }
};

// Stand-in for a spawnable enemy or pickup (and a boss): keeps the speeds it is given.
class StubWalker final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<StubWalker>("StubWalker")
                                               .state("speeds", &StubWalker::speeds)
                                               .message("SetSpeed", &StubWalker::SetSpeed);
    return info;
  }
  std::vector<float> speeds;
  void SetSpeed(float setValue) { speeds.push_back(setValue); }
};

// A record's fields as declared, each with the value a default-made record holds.
template <class R>
std::vector<std::pair<std::string, nlohmann::json>> declaredDefaults() {
  const R fresh{};
  std::vector<std::pair<std::string, nlohmann::json>> fields;
  for (const auto& field : platform::RecordFields<R>::get().fields())
    fields.emplace_back(field.name, field.write(field, fresh));
  return fields;
}

// A game scene around one controller, run by a full engine (input, interface, advertising, audio) over a
// temporary data folder. The scene is JSON that a test edits before start(): `controllerFields()` are the
// controller's designer values; the default scene has the four HUD labels and a score text in the in-game
// canvas "HUD", a progress image, a pause menu, the game-over panel (also its result screen, with a child
// "TextHighScore"), the level-won panel, a level banner and a stand-in player, on three lanes at x = -2, 0
// and 2. The level table has three entries, so a fresh installation plays index 1, which can be won.
class ControllerFixture : public ::testing::Test {
 protected:
  ControllerFixture() {
    static int counter = 0;
    dataDir_ = std::filesystem::path(::testing::TempDir()) /
               ("lanefire-gameplay-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_ / "scenes");
    std::filesystem::create_directories(dataDir_ / "templates");
    const std::filesystem::path source(LANEFIRE_DATA_DIR);
    for (const char* file : {"physics.json", "input.json", "ads.json"}) {
      std::filesystem::copy_file(source / file, dataDir_ / file);
    }
    for (const char* folder : {"sounds", "clips"}) {
      std::filesystem::copy(source / folder, dataDir_ / folder, std::filesystem::copy_options::recursive);
    }
    log_.addSink(capture_);

    platform::registerPhysicsTypes(types_);
    platform::registerAnimationTypes(types_);
    platform::registerAudioTypes(types_);
    platform::registerInputTypes(types_);
    platform::registerUiTypes(types_);
    platform::registerCameraTypes(types_);
    types_.add<platform::MeshRenderer>();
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

  ~ControllerFixture() override {
    engine_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  static float& ZibEnemyMultiplier() { return Quorrel::ZibEnemy::speedMultiplier; }

  static Json level(const std::string& name, int enemyCount, float speed = 1.5f, float spawnDelay = 1.0f) {
    return {{"levelName", name}, {"enemyCount", enemyCount}, {"enemySpeed", speed}, {"spawnDelay", spawnDelay}};
  }
  static Json ref(const std::string& id) { return {{"ref", id}}; }
  static Json tmpl(const std::string& name) { return {{"template", name}}; }

  static Json defaultScene() {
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
    auto label = [](const std::string& name, const std::string& type) {
      return Json{{"name", name}, {"components", {{{"type", type}}}}};
    };
    Json objects = Json::array();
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
    objects.push_back(
        {{"name", "GameOverPanel"},
         {"components", {{{"type", "Canvas"}}, {{"type", "GameOverScript"}, {"pointsText", ref("OverPoints")}}}},
         {"children",
          {{{"name", "OverPoints"}, {"components", {{{"type", "RichText"}}}}}, label("TextHighScore", "Text")}}});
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
  void writeTemplate(const std::string& name, const Json& tree) {
    std::ofstream(dataDir_ / "templates" / (name + ".json")) << tree.dump();
  }

  // Writes the scenes and starts the engine in the game scene (before frame 0).
  void start(platform::RuntimePlatform runningAs = platform::RuntimePlatform::Linux) {
    std::ofstream(dataDir_ / "scenes.json") << R"({"first": "GameScreen", "scenes": ["GameScreen", "MenuScreen"]})";
    std::ofstream(dataDir_ / "scenes" / "GameScreen.json") << scene_.dump();
    std::ofstream(dataDir_ / "scenes" / "MenuScreen.json") << R"({"objects": []})";
    platform::EngineOptions options;
    options.dataDir = dataDir_.string();
    options.seed = 11;
    options.platform = runningAs;
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    if (storedBeforeStart) storedBeforeStart(engine_->settings());
    if (beforeSceneLoad) beforeSceneLoad(*engine_);
    engine_->start();
  }

  void frames(int count, double seconds = 0.25) {
    for (int i = 0; i < count; ++i) engine_->frame(seconds);
  }
  void frame(double seconds = 0.25) { engine_->frame(seconds); }
  // A button held down for one frame (down in that frame), released before the next.
  void press(const std::string& button, double seconds = 0.25) {
    engine_->input().setButton(button, true);
    frame(seconds);
    engine_->input().setButton(button, false);
  }

  platform::Engine& engine() { return *engine_; }
  platform::World& world() { return engine_->world(); }
  platform::SettingsStore& settings() { return engine_->settings(); }
  Quorrel::ZibGameController& gc() {
    return *world().objects().findWithTag("GameController")->getComponent<Quorrel::ZibGameController>();
  }
  bool send(const std::string& message, platform::MessageArg arg = {}) {
    return platform::send(gc().gameObject(), message, arg, platform::Receiver::Required);
  }

  // Any object of that name, active or not (clones are named after their template).
  platform::GameObject* object(const std::string& name) {
    for (const auto& candidate : world().objects().objects()) {
      if (candidate->name() == name && !candidate->isDestroyed()) return candidate.get();
    }
    return nullptr;
  }
  std::vector<platform::GameObject*> objects(const std::string& name) {
    std::vector<platform::GameObject*> found;
    for (const auto& candidate : world().objects().objects()) {
      if (candidate->name() == name && !candidate->isDestroyed()) found.push_back(candidate.get());
    }
    return found;
  }
  template <class T>
  T& component(const std::string& objectName) {
    return *object(objectName)->getComponent<T>();
  }
  std::string textOf(const std::string& objectName) { return component<platform::Text>(objectName).text; }
  std::string textOfChild(const std::string& parent, const std::string& child) {
    return object(parent)->transform().find(child)->gameObject().getComponent<platform::Text>()->text;
  }

  std::vector<std::string> lines(platform::LogLevel level) const {
    std::vector<std::string> found;
    for (const auto& line : capture_.lines()) {
      if (line.level == level) found.push_back(line.text);
    }
    return found;
  }
  std::size_t count(platform::LogLevel level, const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : capture_.lines()) n += line.level == level && line.text == text ? 1 : 0;
    return n;
  }
  std::string errors() const {
    std::string all;
    for (const auto& line : capture_.lines()) {
      if (line.level == platform::LogLevel::Error) all += line.text + "\n";
    }
    return all;
  }
  std::string warnings() const {
    std::string all;
    for (const auto& line : capture_.lines()) {
      if (line.level == platform::LogLevel::Warning) all += line.text + "\n";
    }
    return all;
  }

  // Runs on the engine's settings store before the scene loads (a stored level, a stored high score).
  std::function<void(platform::SettingsStore&)> storedBeforeStart;
  // Runs on the engine before the scene loads (the advertising service's script).
  std::function<void(platform::Engine&)> beforeSceneLoad;

  std::filesystem::path dataDir_;
  // Declared before the engine, which writes to the log and reads the types until it is gone.
  platform::Log log_;
  platform::LogCapture capture_;
  platform::TypeRegistry types_;
  Json scene_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace gameplaytest
