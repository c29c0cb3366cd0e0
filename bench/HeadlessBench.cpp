// Headless frames per second of a scene that spawns and fights, and the headless runner's own share of it.
//
// The workload: walkers come down five lanes as trigger boxes (layer Enemy), bolts fly up the lanes as
// trigger spheres (layer Shot) in volleys every 0.2 s, a bolt's contact takes a walker's health by name, a
// dead walker leaves a debris body (a dynamic rigid body, layer Debris) that falls onto the ground and goes
// after 2 s, and the spawner keeps N walkers alive. Everything is cloned from templates and removed with
// destroy, through the engine the game runs on (Engine: physics, input, interface, audio, advertising).
//
//   BM_EngineFrame/N    one frame of the engine alone (the front end's loop at its barest)
//   BM_RunnerFrame/N    one frame as the headless runner runs it: the timeline feed handing on a busy
//                       script (a pointer move every frame, a button every 5 frames, a click every 30) and
//                       the log tail attached; the counter feed_ns is the feed's own time per frame
//   BM_LogTailLine      one log line kept by the runner's log tail (the game writes info lines every frame)
//   BM_StateDump/N      building and writing out the state dump of the scene
//   BM_HeadlessRun/N    HeadlessRunner::run() for 600 frames, start-up and dump included
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/GameTypes.hpp"
#include "headless/HeadlessRunner.hpp"
#include "headless/InputTimeline.hpp"
#include "headless/LogTail.hpp"
#include "headless/StateDump.hpp"
#include "headless/TimelineFeed.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/TypeRegistry.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;

class Walker final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Walker>("Walker")
                                               .field("health", &Walker::health)
                                               .field("speed", &Walker::speed)
                                               .field("debris", &Walker::debris)
                                               .message("Hit", &Walker::Hit);
    return info;
  }
  std::int32_t health = 2;
  float speed = 2.0f;
  platform::TemplateRef debris;
  bool dead = false;

  void update() override {
    if (dead) return;
    transform().translate(platform::Vec3(0.0f, 0.0f, -speed * deltaTime()));
    if (transform().position().z < 0.0f) die(false);
  }
  void Hit(std::int32_t damage) {
    if (dead) return;
    health -= damage;
    if (health <= 0) die(true);
  }

 private:
  void die(bool killed) {
    dead = true;
    if (killed) {
      platform::GameObject& piece =
          instantiate(debris, transform().position() + platform::Vec3(0.0f, 1.0f, 0.0f), platform::Quat(1, 0, 0, 0));
      destroy(piece, 2.0);
    }
    destroy(gameObject());
  }
};

class Bolt final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Bolt>("Bolt").field("speed", &Bolt::speed);
    return info;
  }
  float speed = 12.0f;
  bool done = false;

  void update() override {
    transform().translate(platform::Vec3(0.0f, 0.0f, speed * deltaTime()));
    if (!done && transform().position().z > 40.0f) {
      done = true;
      destroy(gameObject());
    }
  }
  void onTriggerEnter(platform::Collider& other) override {
    if (done) return;
    done = true;
    platform::send(other.gameObject(), "Hit", 1, platform::Receiver::Optional);
    destroy(gameObject());
  }
};

// Keeps N walkers on the lanes and fires a volley of five bolts every 0.2 s of game time.
class Spawner final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Spawner>("Spawner")
                                               .field("walkers", &Spawner::walkers)
                                               .field("walker", &Spawner::walker)
                                               .field("bolt", &Spawner::bolt)
                                               .state("spawned", &Spawner::spawned);
    return info;
  }
  std::int32_t walkers = 100;
  platform::TemplateRef walker;
  platform::TemplateRef bolt;
  std::int32_t spawned = 0;

  void update() override {
    std::erase_if(alive_, [](const platform::Ref<platform::GameObject>& ref) { return !ref; });
    while (static_cast<std::int32_t>(alive_.size()) < walkers) {
      float z = spawned < walkers ? random().range(5.0f, 40.0f) : 40.0f;
      alive_.emplace_back(&instantiate(walker, platform::Vec3(lane(), 0.0f, z), platform::Quat(1, 0, 0, 0)));
      ++spawned;
    }
    untilVolley_ -= deltaTime();
    if (untilVolley_ <= 0.0f) {
      untilVolley_ += 0.2f;
      for (int l = 0; l < 5; ++l) {
        instantiate(bolt, platform::Vec3(-4.0f + 2.0f * static_cast<float>(l), 0.0f, 0.0f), platform::Quat(1, 0, 0, 0));
      }
    }
  }

 private:
  float lane() { return -4.0f + 2.0f * static_cast<float>(random().range(0, 5)); }
  std::vector<platform::Ref<platform::GameObject>> alive_;
  float untilVolley_ = 0.0f;
};

const platform::TypeRegistry& benchTypes() {
  static const platform::TypeRegistry types = [] {
    platform::TypeRegistry registry;
    registerGameTypes(registry);
    registry.add<Walker>();
    registry.add<Bolt>();
    registry.add<Spawner>();
    return registry;
  }();
  return types;
}

// The workload's data folder: the repository's engine data and a scene with the spawner, the ground, a
// canvas with a button, and the three templates.
std::string writeData(int walkers) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "headless-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  const fs::path dir = pattern;
  // The repository's data folder, found from this file's place: benchmarks get no data path from the build.
  const fs::path repository = fs::path(__FILE__).parent_path().parent_path() / "data";
  for (const char* file : {"physics.json", "input.json", "ads.json"}) fs::copy_file(repository / file, dir / file);
  for (const char* folder : {"clips", "sounds"})
    fs::copy(repository / folder, dir / folder, fs::copy_options::recursive);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["Swarm"]})";
  std::ofstream(dir / "scenes" / "Swarm.json") << R"({"objects": [
    {"name": "Spawner", "components": [{"type": "Spawner", "walkers": )"
                                               << walkers << R"(,
      "walker": {"template": "Walker"}, "bolt": {"template": "Bolt"}}]},
    {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 20]},
     "components": [{"type": "Collider", "shape": "box", "size": [20, 1, 60]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "ButtonPause", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "offset": [0, 0], "size": [100, 100]},
        {"type": "Button"}]}]}
  ]})";
  std::ofstream(dir / "templates" / "Walker.json") << R"({"layer": "Enemy", "components": [
    {"type": "Collider", "shape": "box", "size": [1, 2, 1], "isTrigger": true},
    {"type": "Walker", "health": 2, "speed": 2, "debris": {"template": "Debris"}}]})";
  std::ofstream(dir / "templates" / "Bolt.json") << R"({"layer": "Shot", "components": [
    {"type": "Collider", "shape": "sphere", "size": [0.3, 0.3, 0.3], "isTrigger": true},
    {"type": "Bolt", "speed": 12}]})";
  std::ofstream(dir / "templates" / "Debris.json") << R"({"layer": "Debris", "components": [
    {"type": "Collider", "shape": "box", "size": [0.5, 0.5, 0.5]},
    {"type": "RigidBody", "mass": 1}]})";
  return dir.string();
}

// A player's busy hands: the pointer moves every frame, Fire1 toggles every 5 frames, a click every 30.
std::string writeTimeline(const std::string& dir, int frames) {
  nlohmann::json events = nlohmann::json::array();
  for (int f = 0; f < frames; ++f) {
    events.push_back({{"frame", f}, {"pointer", {f % 1280, (f * 7) % 720}}});
    if (f % 5 == 0) events.push_back({{"frame", f}, {"button", "Fire1"}, {"down", (f / 5) % 2 == 0}});
    if (f % 30 == 0) events.push_back({{"frame", f}, {"mouse", "Left"}, {"down", true}});
    if (f % 30 == 1) events.push_back({{"frame", f}, {"mouse", "Left"}, {"down", false}});
  }
  const std::string path = dir + "/timeline.json";
  std::ofstream(path) << events.dump();
  return path;
}

// Stands in the engine's input-feed place and times the feed's step.
class TimedFeed final : public platform::WorldSystem {
 public:
  explicit TimedFeed(TimelineFeed& feed) : feed_(feed) {}
  void sampleInput() override {
    auto start = std::chrono::steady_clock::now();
    feed_.sampleInput();
    nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  double nanos = 0.0;

 private:
  TimelineFeed& feed_;
};

struct Setup {
  Setup(int walkers, bool runner, int scriptFrames) : data(writeData(walkers)), timed(feed) {
    platform::EngineOptions options;
    options.dataDir = data;
    options.seed = 1;
    if (runner) {
      log.addSink(tail);
      options.inputFeed = &timed;
    }
    engine = std::make_unique<platform::Engine>(log, benchTypes(), options);
    if (runner) feed.attach(*engine, InputTimeline::load(writeTimeline(data, scriptFrames), engine->input().map()));
    engine->start();
    for (int i = 0; i < kWarmupFrames; ++i) engine->frame(kFrameSeconds);
    timed.nanos = 0.0;
  }
  ~Setup() {
    engine.reset();
    std::filesystem::remove_all(data);
  }

  std::string data;
  platform::Log log;
  LogTail tail;
  TimelineFeed feed;
  TimedFeed timed;
  std::unique_ptr<platform::Engine> engine;
};

void reportObjects(benchmark::State& state, Setup& setup) {
  state.counters["objects"] = static_cast<double>(setup.engine->world().objects().objects().size());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineFrame(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)), false, 0);
  for (auto _ : state) setup.engine->frame(kFrameSeconds);
  reportObjects(state, setup);
}

void BM_RunnerFrame(benchmark::State& state) {
  // A script long enough for every frame the benchmark may time.
  Setup setup(static_cast<int>(state.range(0)), true, 200'000);
  for (auto _ : state) setup.engine->frame(kFrameSeconds);
  reportObjects(state, setup);
  state.counters["feed_ns"] = setup.timed.nanos / static_cast<double>(state.iterations());
}

void BM_LogTailLine(benchmark::State& state) {
  LogTail tail;
  const std::string line = "ZibGameController: spawned ZibEnemy in lane 3 at 41.5";
  for (auto _ : state) tail.write(platform::LogLevel::Info, line);
  benchmark::DoNotOptimize(tail.total());
}

void BM_StateDump(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)), true, 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = StateDump::text(StateDump::build(*setup.engine, kWarmupFrames, setup.tail));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["objects"] = static_cast<double>(setup.engine->world().objects().objects().size());
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_HeadlessRun(benchmark::State& state) {
  constexpr int kFrames = 600;
  const std::string data = writeData(static_cast<int>(state.range(0)));
  const std::string timeline = writeTimeline(data, kFrames);
  CommandLine::Result parsed = CommandLine::parse({"--headless", "--frames", std::to_string(kFrames), "--data", data,
                                                   "--input", timeline, "--dump-state", data + "/dump.json"});
  for (auto _ : state) {
    HeadlessRunner runner(parsed.options, benchTypes());
    if (runner.run() != 0) state.SkipWithError(runner.error().c_str());
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
  std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunnerFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogTailLine);
BENCHMARK(BM_StateDump)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessRun)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
