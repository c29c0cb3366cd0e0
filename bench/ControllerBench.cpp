// The game controller's frame step in a level being played: five lanes, 50 enemies walking down them, the
// spawn timer running, the HUD, toast and diagnostic lines written every step.
//
//   ControllerBench [--benchmark_...]
//     BM_ControllerFrameStep   the controller's update() alone, microseconds per step
//     BM_SceneFrame            a whole engine frame of the same scene (input, the enemies' walk, routines,
//                              interface, removal), microseconds per frame, for scale
//
// The diagnostic log has no sink here, so the cost of the per-frame info lines is that of building them;
// the desktop adds the write to its log file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "actors/ActorTypes.hpp"
#include "actors/ZibEnemy.hpp"
#include "gameplay/GameplayTypes.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/EngineTypes.hpp"
#include "platform/scene/TemplateLibrary.hpp"
#include "platform/scene/World.hpp"
#include "screens/ScreenTypes.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kLanes = 5;
constexpr int kEnemies = 50;

// A game scene with the controller, its HUD, the two result screens and a player, over a data folder of its
// own (the bench runs from any directory).
class ControllerScene {
 public:
  ControllerScene() {
    dir_ = std::filesystem::temp_directory_path() / ("lanefire-controller-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    write("physics.json", R"({"fixedStep": 0.02, "layers": ["Default"], "collisions": {"Default": ["Default"]}})");
    write("input.json", R"({"axes": {"Horizontal": [{"keys": ["Left", "Right"]}]},
      "buttons": {"Submit": [{"key": "Return"}], "Cancel": [{"key": "Escape"}], "Fire1": [{"key": "LeftCtrl"}]}})");
    write("ads.json", R"({"setupFrames": 1, "placements": {"game_play_banner": {"fill": true}}})");
    write("scenes.json", R"({"first": "GameScreen", "scenes": ["GameScreen"]})");
    write("templates/Enemy.json", R"({"components": [{"type": "ZibEnemy"}]})");
    write("scenes/GameScreen.json", R"({"objects": [
      {"name": "GameController", "tag": "GameController", "components": [
        {"type": "ZibGameController", "scoreUI": {"ref": "ScoreUI"}, "currentUserLevelUI": {"ref": "LevelUI"},
         "diamondNumberUI": {"ref": "DiamondUI"}, "coinNumberUI": {"ref": "CoinUI"}, "scoreText": {"ref": "ScoreText"},
         "playerObject": {"ref": "Player"}, "lanePositions": [-4, -2, 0, 2, 4], "currentLane": 2, "laneLength": 40,
         "spawns": [{"spawnObject": {"template": "Enemy"}}], "startDelay": 0, "shootButtons": ["Fire1"],
         "levels": [{"enemyCount": 10}, {"enemyCount": 1000000, "spawnDelay": 1000000}, {"enemyCount": 10}],
         "gameCanvas": {"ref": "HUD"}, "progressCanvas": {"ref": "Progress"},
         "gameOverScreen": {"ref": "GameOver"}, "gameWonScreen": {"ref": "GameWon"}},
        {"type": "AudioPlayer", "playOnAwake": false}]},
      {"name": "Player", "tag": "Player"},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "ScoreUI", "components": [{"type": "RichText"}]},
        {"name": "LevelUI", "components": [{"type": "RichText"}]},
        {"name": "DiamondUI", "components": [{"type": "RichText"}]},
        {"name": "CoinUI", "components": [{"type": "RichText"}]},
        {"name": "ScoreText", "components": [{"type": "Text"}]},
        {"name": "Progress", "components": [{"type": "Image", "fillMethod": "Horizontal", "raycastTarget": false}]}]},
      {"name": "GameOver", "active": false,
       "components": [{"type": "GameOverScript", "pointsText": {"ref": "ScoreUI"}}]},
      {"name": "GameWon", "active": false, "components": [{"type": "GameWonScript"}]}
    ]})");

    platform::registerEngineTypes(types_);
    registerGameplayTypes(types_);
    registerActorTypes(types_);
    registerScreenTypes(types_);
    platform::EngineOptions options;
    options.dataDir = dir_.string();
    options.seed = 7;
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    engine_->start();
    engine_->frame(kFrameSeconds);  // scene start and the level's first spawn

    // The controller's first spawn is one of the 50; the others walk from the far end, ten to a lane,
    // spread along it.
    platform::World& world = engine_->world();
    const platform::GameObject& enemy = *world.templates().find("Enemy");
    for (int i = 1; i < kEnemies; ++i) {
      const float x = -4.0f + 2.0f * static_cast<float>(i % kLanes);
      const float z = 40.0f - 0.7f * static_cast<float>(i / kLanes);
      platform::GameObject& clone =
          world.objects().instantiate(enemy, {x, 0.0f, z}, platform::quatFromEuler({0, 180, 0}));
      clone.getComponent<Quorrel::ZibEnemy>()->EndSpawning();
    }
    engine_->frame(kFrameSeconds);
  }
  ~ControllerScene() {
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }

  platform::Engine& engine() { return *engine_; }
  Quorrel::ZibGameController& controller() { return *Quorrel::ZibGameController::Instance; }
  std::size_t enemies() const { return engine_->world().objects().findObjectsOfType<Quorrel::ZibEnemy>().size(); }

 private:
  void write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }

  std::filesystem::path dir_;
  platform::Log log_;
  platform::TypeRegistry types_;
  std::unique_ptr<platform::Engine> engine_;
};

void BM_ControllerFrameStep(benchmark::State& state) {
  ControllerScene scene;
  Quorrel::ZibGameController& controller = scene.controller();
  for (auto _ : state) controller.update();
  state.counters["enemies"] = static_cast<double>(scene.enemies());
  state.counters["lanes"] = static_cast<double>(controller.lanePositions.size());
}
BENCHMARK(BM_ControllerFrameStep)->Unit(benchmark::kMicrosecond);

void BM_SceneFrame(benchmark::State& state) {
  ControllerScene scene;
  for (auto _ : state) scene.engine().frame(kFrameSeconds);
  state.counters["enemies"] = static_cast<double>(scene.enemies());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
