// Headless frames per second of the game scene while it spawns and fights, and the headless runner's own
// share of it.
//
// The game: GameScreen of the repository's data, started as `lanefire --headless --scene GameScreen` starts
// it, with a player who sweeps the lanes and fires four shots at each (a timeline as a tester writes one):
// enemies and pickups come down the lanes, shots kill them, the HUD and the diagnostic lines are written
// every frame. The first level is won after about 2000 frames, when spawning ends, so the game is played in
// rounds of kGameRoundFrames from a fresh start.
//
//   BM_GameFrame        one frame of the game as the runner runs it (its timeline feed and log tail
//                       attached); feed_ns is the feed's own time per frame, log_lines the game's diagnostic
//                       lines per frame that the log tail keeps (BM_LogTailLine gives the cost of one)
//   BM_GameRun          HeadlessRunner::run() of one round, start-up and dump included; kills counts the
//                       enemies the round killed
//
// A stress workload of the same shape, with more on the lanes than the game ever puts there: walkers come
// down five lanes as trigger boxes (layer Enemy), bolts fly up the lanes as trigger spheres (layer Shot) in
// volleys every 0.2 s, a bolt's contact takes a walker's health by name, a dead walker leaves a debris body
// (a dynamic rigid body, layer Debris) that falls onto the ground and goes after 2 s, and the spawner keeps
// N walkers alive. Everything is cloned from templates and removed with destroy, through the engine the game
// runs on (Engine: physics, input, interface, audio, advertising).
//
//   BM_EngineFrame/N    one frame of the engine alone (the front end's loop at its barest)
//   BM_RunnerFrame/N    one frame as the headless runner runs it: the timeline feed handing on a busy
//                       script (a pointer move every frame, a button every 5 frames, a click every 30) and
//                       the log tail attached; the counter feed_ns is the feed's own time per frame
//   BM_LogTailLine      one log line kept by the runner's log tail (the game writes info lines every frame)
//   BM_StateDump/N      building and writing out the state dump of the scene
//   BM_HeadlessRun/N    HeadlessRunner::run() for 600 frames, start-up and dump included
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/ZibGameController.hpp"
#include "headless/HeadlessRunner.hpp"
#include "headless/TimelineFeed.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/Engine.hpp"
#include "session/CommandLine.hpp"
#include "session/EngineSetup.hpp"
#include "session/GameTypes.hpp"
#include "session/InputTimeline.hpp"
#include "session/LogTail.hpp"
#include "session/StateDump.hpp"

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
std::string makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "headless-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

// The repository's data folder, from the build (a compiler cache may turn this file's own path relative).
std::string repositoryData() { return LANEFIRE_DATA_DIR; }

std::string writeData(int walkers) {
  namespace fs = std::filesystem;
  const fs::path dir = makeTempFolder();
  const fs::path repository = repositoryData();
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

// ---- The game scene.

// Frames of one round of the game: the start delay, then about 25 s of spawning and fighting, ending before
// the first level is won.
constexpr int kGameRoundFrames = 1800;
// Frames of a round before the timed ones: the start delay is over and the first enemies are on the lanes.
constexpr int kGameWarmupFrames = 300;


// Someone who sweeps the lanes and shoots without aiming: from the middle lane, four shots, one lane on,
// four shots, turning at the outer lanes, from the end of the start delay on.
std::string writeSweep(const std::string& path, int frames) {
  nlohmann::json events = nlohmann::json::array();
  int lane = 2;
  int step = 1;
  for (int f = 130; f < frames;) {
    for (int shot = 0; shot < 4; ++shot, f += 11) {
      events.push_back({{"frame", f}, {"button", "Fire1"}, {"down", true}});
      events.push_back({{"frame", f + 2}, {"button", "Fire1"}, {"down", false}});
    }
    if (lane + step < 0 || lane + step > 4) step = -step;
    lane += step;
    events.push_back({{"frame", f}, {"axis", "Horizontal"}, {"value", step}});
    events.push_back({{"frame", f + 1}, {"axis", "Horizontal"}, {"value", 0}});
    f += 26;
  }
  std::stable_sort(events.begin(), events.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["frame"].get<int>() < b["frame"].get<int>();
  });
  std::ofstream(path) << events.dump();
  return path;
}

const Quorrel::ZibGameController* gameController(platform::Engine& engine) {
  const platform::GameObject* object = engine.world().objects().findWithTag("GameController");
  return object != nullptr ? object->getComponent<Quorrel::ZibGameController>() : nullptr;
}

// One round of the game scene as the runner builds it (the same engine set-up from the same options), with
// the feed timed in its place.
struct GameRound {
  explicit GameRound(const std::string& timeline) : timed(feed) {
    CommandLine options;
    options.dataDir = repositoryData();
    options.settingsPath = ":memory:";
    EngineSetup setup = EngineSetup::fromCommandLine(options, 1);
    if (!setup.error.empty()) {
      std::fprintf(stderr, "%s\n", setup.error.c_str());
      std::exit(1);
    }
    setup.options.inputFeed = &timed;
    log.addSink(tail);
    engine = std::make_unique<platform::Engine>(log, benchTypes(), setup.options);
    feed.attach(*engine, InputTimeline::load(timeline, engine->input().map()));
    engine->start("GameScreen");
    for (int i = 0; i < kGameWarmupFrames; ++i) engine->frame(kFrameSeconds);
    timed.nanos = 0.0;
    linesBefore = tail.total();
  }

  platform::Log log;
  LogTail tail;
  TimelineFeed feed;
  TimedFeed timed;
  std::unique_ptr<platform::Engine> engine;
  int frames = kGameWarmupFrames;
  std::size_t linesBefore = 0;
};

void BM_GameFrame(benchmark::State& state) {
  const std::string dir = makeTempFolder();
  const std::string timeline = writeSweep(dir + "/sweep.json", kGameRoundFrames);
  auto round = std::make_unique<GameRound>(timeline);
  double feedNanos = 0.0;
  double lines = 0.0;
  double objects = 0.0;
  std::int64_t kills = 0;
  int rounds = 0;
  auto closeRound = [&] {
    feedNanos += round->timed.nanos;
    lines += static_cast<double>(round->tail.total() - round->linesBefore);
    if (const auto* controller = gameController(*round->engine)) kills += controller->killCount;
    objects += static_cast<double>(round->engine->world().objects().objects().size());
    ++rounds;
  };
  for (auto _ : state) {
    if (round->frames == kGameRoundFrames) {
      state.PauseTiming();
      closeRound();
      round = std::make_unique<GameRound>(timeline);
      state.ResumeTiming();
    }
    round->engine->frame(kFrameSeconds);
    ++round->frames;
  }
  closeRound();
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(iterations, benchmark::Counter::kIsRate);
  state.counters["feed_ns"] = feedNanos / iterations;
  state.counters["log_lines"] = lines / iterations;
  state.counters["objects"] = objects / rounds;
  state.counters["kills_per_round"] = static_cast<double>(kills) / rounds;
  round.reset();
  std::filesystem::remove_all(dir);
}

void BM_GameRun(benchmark::State& state) {
  const std::string dir = makeTempFolder();
  const std::string timeline = writeSweep(dir + "/sweep.json", kGameRoundFrames);
  CommandLine::Result parsed = CommandLine::parse({"--headless", "--frames", std::to_string(kGameRoundFrames), "--seed",
                                                   "1", "--data", repositoryData(), "--scene", "GameScreen", "--input",
                                                   timeline, "--dump-state", dir + "/dump.json"});
  std::int64_t kills = 0;
  for (auto _ : state) {
    HeadlessRunner runner(parsed.options, benchTypes());
    if (runner.run() != 0) state.SkipWithError(runner.error().c_str());
    state.PauseTiming();
    if (const auto* controller = gameController(*runner.engine())) kills = controller->killCount;
    state.ResumeTiming();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kGameRoundFrames, benchmark::Counter::kIsRate);
  state.counters["kills"] = static_cast<double>(kills);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunnerFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogTailLine);
BENCHMARK(BM_StateDump)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessRun)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
