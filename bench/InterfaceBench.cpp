// Costs of the interface's per-frame queries: the pointer-over-interface test the controller asks before
// each shot, and a whole input phase with one click, over a HUD-sized canvas and a larger menu. Scenes are
// built before the timed loop; only the operation named in the title is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/InputMap.hpp"
#include "platform/scene/World.hpp"
#include "platform/ui/Interface.hpp"
#include "platform/ui/UiTypes.hpp"

namespace {

using Json = nlohmann::json;

// Two canvases with `count` elements between them: a grid of image panels each holding a button and a
// label, as a menu or HUD is built.
struct InterfaceScene {
  explicit InterfaceScene(int count) {
    platform::registerUiTypes(types);
    world = std::make_unique<platform::World>(log, types, "/nonexistent");
    const char* map = R"({"buttons": {"Submit": [{"key": "Return"}]},
                          "axes": {"Horizontal": [{"keys": ["Left", "Right"]}], "Vertical": [{"keys": ["Down", "Up"]}]}})";
    input =
        std::make_unique<platform::Input>(world->objects(), platform::InputMap::fromJson(Json::parse(map), "bench"));
    ui = std::make_unique<platform::Interface>(world->objects());
    world->addSystem(*input);
    world->addSystem(*ui);
    Json objects = Json::array();
    for (int c = 0; c < 2; ++c) {
      Json children = Json::array();
      for (int i = 0; i < count / 2; ++i) {
        float x = static_cast<float>((i % 20) * 60);
        float y = static_cast<float>((i / 20) * 40 % 700);
        Json rect = {{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                     {"pivot", {0, 0}},  {"offset", {x, y}},    {"size", {50, 30}}};
        Json label = {{"name", "Label"}, {"components", Json::array({{{"type", "Text"}, {"text", "GO"}}})}};
        children.push_back({{"name", "Panel"},
                            {"components", Json::array({rect, {{"type", "Image"}}, {{"type", "Button"}}})},
                            {"children", Json::array({label})}});
      }
      objects.push_back({{"name", "Canvas"},
                         {"components", Json::array({{{"type", "Canvas"}, {"sortOrder", c}}})},
                         {"children", children}});
    }
    world->buildObjects(objects);
  }

  platform::Log log;
  platform::TypeRegistry types;
  std::unique_ptr<platform::World> world;
  std::unique_ptr<platform::Input> input;
  std::unique_ptr<platform::Interface> ui;
};

void BM_PointerOverInterface(benchmark::State& state) {
  InterfaceScene scene(static_cast<int>(state.range(0)));
  // A point over nothing, so every element of both canvases is tested.
  const platform::Vec2 empty(1270.0f, 715.0f);
  for (auto _ : state) benchmark::DoNotOptimize(scene.ui->isPointerOverInterface(empty));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PointerOverInterface)->Arg(40)->Arg(400);

void BM_InputPhaseWithAClick(benchmark::State& state) {
  InterfaceScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.input->pointerMove({25.0f, 15.0f});
    scene.input->mouseDown(platform::MouseButton::Left);
    scene.input->mouseUp(platform::MouseButton::Left);
    scene.input->sampleInput();
    scene.ui->sampleInput();
  }
}
BENCHMARK(BM_InputPhaseWithAClick)->Arg(40)->Arg(400);

}  // namespace

BENCHMARK_MAIN();
