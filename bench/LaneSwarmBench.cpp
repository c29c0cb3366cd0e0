// The "lane swarm N" workload on the engine: N enemies walking down five lanes, volleys of shots flying up
// them, trigger contacts between the two, calls by name to a controller, cloning and deferred removal. Built
// from engine objects the way the game's behaviours are: a scene and templates in data files, behaviours
// with their tables, the controller found by tag and reached with platform::send, clones made with
// instantiate and removed with destroy. The physics step is 1/60 s, one per frame.
//
//   LaneSwarmBench N         one run of 60 warm-up and 600 measured frames; prints one JSON line
//   LaneSwarmBench [--benchmark_...]   Google Benchmark cases: microseconds per frame at several N
//
// The JSON line carries the workload's check counters (kills, score, shots) next to the timings, so a run
// that does different work cannot pass for a faster one.
//
// Timing of a hit against the reference project: there, an overlap found in frame f's pass is delivered at
// the start of frame f+1 and the replacement enemy moves from frame f+1 on. Here the physics step of frame f
// finds the overlap (positions after frame f-1's update, the same ones) and delivers it at once; the
// replacement, cloned inside that step, starts in frame f+1's start phase and moves from frame f+1 on. So
// kills land one frame earlier, but every enemy and shot is where it would be there, and the check counters
// come out the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/World.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 600;
constexpr float kLaneLength = 40.0f;
constexpr double kVolleyPeriod = 0.2;
constexpr std::uint32_t kSeed = 12345;

class LaneHarness;

// The object tagged "GameController": three counters, reached only by name.
class LaneController final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<LaneController>("LaneController")
                                               .state("killCount", &LaneController::killCount)
                                               .state("score", &LaneController::score)
                                               .state("streak", &LaneController::streak)
                                               .message("ChangeKillCount", &LaneController::ChangeKillCount)
                                               .message("HitBonus", &LaneController::HitBonus)
                                               .message("ChangeStreak", &LaneController::ChangeStreak);
    return info;
  }
  void ChangeKillCount(std::int32_t n) { killCount += n; }
  // The streak as it stands before the ChangeStreak of the same kill.
  void HitBonus(platform::Transform* /*enemy*/) { score += 10 * streak; }
  void ChangeStreak(std::int32_t n) { streak += n; }

  std::int32_t killCount = 0;
  std::int32_t score = 0;
  std::int32_t streak = 0;
};

// An enemy: a trigger box walking toward z = 0 by moving its own transform.
class LaneEnemy final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<LaneEnemy>("LaneEnemy")
                                               .field("health", &LaneEnemy::health)
                                               .field("speed", &LaneEnemy::speed)
                                               .state("dead", &LaneEnemy::dead)
                                               .message("ChangeHealth", &LaneEnemy::ChangeHealth);
    return info;
  }
  void update() override;
  void ChangeHealth(float amount);

  float health = 3.0f;
  float speed = 2.0f;
  bool dead = false;
  LaneHarness* spawner = nullptr;
};

// A shot: a trigger sphere flying up its lane; its first contact damages what it touched, by name.
class LaneShot final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<LaneShot>("LaneShot")
                                               .field("speed", &LaneShot::speed)
                                               .field("damage", &LaneShot::damage)
                                               .state("done", &LaneShot::done);
    return info;
  }
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;

  float speed = 10.0f;
  float damage = 5.0f;
  bool done = false;
  LaneHarness* spawner = nullptr;
};

struct Counters {
  std::int64_t kills = 0;
  std::int64_t physicsSteps = 0;
  std::int64_t shotsFired = 0;
  std::int64_t shotsHit = 0;
  std::int64_t shotsMissed = 0;
  std::int64_t enemiesEscaped = 0;
  std::int64_t enemiesSpawned = 0;
};

// The spawner and the clock of the workload, first in update order: fires the volleys, keeps the counters
// and takes the wall time at the start of its update in frames 60 and 660.
class LaneHarness final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<LaneHarness>("LaneHarness")
                                               .field("enemies", &LaneHarness::enemies)
                                               .field("enemy", &LaneHarness::enemy)
                                               .field("shot", &LaneHarness::shot)
                                               .field("controller", &LaneHarness::controller);
    return info;
  }

  std::int32_t enemies = 100;
  platform::TemplateRef enemy;
  platform::TemplateRef shot;
  platform::Ref<platform::GameObject> controller;

  std::uint32_t rng = kSeed;
  int frame = 0;
  double gameTime = 0.0;
  double nextVolley = 0.0;
  std::int64_t enemiesAlive = 0;
  std::int64_t shotsAlive = 0;
  Counters total;
  Counters atWarmup;
  std::chrono::steady_clock::time_point t0, last;
  double wallSeconds = 0.0;
  std::vector<double> frameMicros;
  bool finished = false;
  // The JSON run ends at frame 660; the Google Benchmark cases keep the workload going for as many frames as
  // they time.
  bool endless = false;

  // 32-bit LCG with the workload's constants, exactly reproducible.
  std::uint32_t nextU32() {
    rng = rng * 1664525u + 1013904223u;
    return rng;
  }
  int lane() { return static_cast<int>((nextU32() >> 16) % 5); }
  double unit() { return static_cast<double>(nextU32() >> 8) / 16777216.0; }

  void awake() override {
    for (int i = 0; i < enemies; ++i) {
      int l = lane();
      auto z = static_cast<float>(unit() * kLaneLength);
      addEnemy(l, z);
    }
  }

  void addEnemy(int l, float z) {
    platform::GameObject& clone =
        instantiate(enemy, platform::Vec3(-4.0f + 2.0f * static_cast<float>(l), 0.0f, z), platform::Quat(1, 0, 0, 0));
    clone.getComponent<LaneEnemy>()->spawner = this;
    ++enemiesAlive;
    ++total.enemiesSpawned;
  }
  void respawnEnemy() { addEnemy(lane(), kLaneLength); }
  void enemyGone(bool killed) {
    --enemiesAlive;
    if (!killed) ++total.enemiesEscaped;
  }
  void shotGone(bool hit) {
    --shotsAlive;
    if (hit) {
      ++total.shotsHit;
    } else {
      ++total.shotsMissed;
    }
  }
  void fireVolley() {
    for (int l = 0; l < 5; ++l) {
      platform::GameObject& clone = instantiate(shot, platform::Vec3(-4.0f + 2.0f * static_cast<float>(l), 0.0f, 0.0f),
                                                platform::Quat(1, 0, 0, 0));
      clone.getComponent<LaneShot>()->spawner = this;
    }
    shotsAlive += 5;
    total.shotsFired += 5;
  }

  Counters snapshot() const {
    Counters now = total;
    now.kills = controller->getComponent<LaneController>()->killCount;
    const auto* physics = registry().service<platform::PhysicsWorld>();
    now.physicsSteps = physics != nullptr ? physics->steps() : 0;
    return now;
  }

  void update() override {
    auto now = std::chrono::steady_clock::now();
    if (frame > kWarmupFrames && !endless) {
      frameMicros.push_back(std::chrono::duration<double, std::micro>(now - last).count());
    }
    last = now;
    if (frame == kWarmupFrames) {
      t0 = now;
      atWarmup = snapshot();
    } else if (frame == kWarmupFrames + kMeasuredFrames && !endless) {
      wallSeconds = std::chrono::duration<double>(now - t0).count();
      finished = true;
      return;
    }
    while (gameTime + 1e-9 >= nextVolley) {
      fireVolley();
      nextVolley += kVolleyPeriod;
    }
    gameTime += deltaTime();
    ++frame;
  }
};

void LaneEnemy::update() {
  if (dead) return;
  platform::Vec3 p = transform().localPosition();
  p.z -= speed * deltaTime();
  transform().setLocalPosition(p);
  if (p.z < 0.0f) {
    dead = true;
    spawner->enemyGone(false);
    destroy(gameObject());
    spawner->respawnEnemy();
  }
}

void LaneEnemy::ChangeHealth(float amount) {
  if (dead) return;  // already killed earlier in this same step
  health += amount;
  if (health <= 0.0f) {
    dead = true;
    platform::GameObject* gc = findWithTag("GameController");
    platform::send(*gc, "ChangeKillCount", 1);
    platform::send(*gc, "HitBonus", &transform());
    platform::send(*gc, "ChangeStreak", 1);
    spawner->enemyGone(true);
    destroy(gameObject());
    spawner->respawnEnemy();
  }
}

void LaneShot::update() {
  platform::Vec3 p = transform().localPosition();
  p.z += speed * deltaTime();
  transform().setLocalPosition(p);
  if (p.z > kLaneLength && !done) {
    done = true;
    spawner->shotGone(false);
    destroy(gameObject());
  }
}

void LaneShot::onTriggerEnter(platform::Collider& other) {
  if (done) return;  // a second enemy touched in the same step
  done = true;
  platform::send(other.gameObject(), "ChangeHealth", -damage, platform::Receiver::Optional);
  spawner->shotGone(true);
  destroy(gameObject());
}

// The workload's data: a scene with the controller and the harness, and the two templates.
std::filesystem::path writeData(int enemies) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "lane-swarm-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  fs::path dir = pattern;
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["LaneSwarm"]})";
  std::ofstream(dir / "scenes" / "LaneSwarm.json") << R"({"objects": [
    {"name": "Harness", "components": [{"type": "LaneHarness", "enemies": )"
                                                   << enemies << R"(,
      "enemy": {"template": "LaneEnemy"}, "shot": {"template": "LaneShot"}, "controller": {"ref": "Controller"}}]},
    {"name": "Controller", "tag": "GameController", "components": [{"type": "LaneController"}]}
  ]})";
  std::ofstream(dir / "templates" / "LaneEnemy.json") << R"({"layer": "Enemy", "components": [
    {"type": "Collider", "shape": "box", "size": [1, 2, 1], "isTrigger": true},
    {"type": "LaneEnemy", "health": 3, "speed": 2}]})";
  std::ofstream(dir / "templates" / "LaneShot.json") << R"({"layer": "Shot", "components": [
    {"type": "Collider", "shape": "sphere", "size": [0.2, 0.2, 0.2], "isTrigger": true},
    {"type": "LaneShot", "speed": 10, "damage": 5}]})";
  return dir;
}

long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return -1;
}

// One world with the workload loaded, ready for its first frame.
struct Swarm {
  explicit Swarm(int enemies) : data(writeData(enemies)) {
    platform::registerPhysicsTypes(types);
    types.add<LaneController>();
    types.add<LaneEnemy>();
    types.add<LaneShot>();
    types.add<LaneHarness>();
    world = std::make_unique<platform::World>(log, types, data.string(), 1);
    platform::PhysicsSettings settings = platform::PhysicsSettings::defaults();
    settings.fixedStep = kFrameSeconds;
    world->setLayerNames(settings.layers);
    physics = std::make_unique<platform::PhysicsWorld>(world->objects(), settings);
    world->addSystem(*physics);
    world->loadData();
    world->startScene("LaneSwarm");
    harness = world->objects().findObjectOfType<LaneHarness>();
    controller = world->objects().findObjectOfType<LaneController>();
  }
  ~Swarm() {
    physics.reset();
    world.reset();
    std::filesystem::remove_all(data);
  }

  std::filesystem::path data;
  platform::Log log;
  platform::TypeRegistry types;
  std::unique_ptr<platform::World> world;
  std::unique_ptr<platform::PhysicsWorld> physics;
  LaneHarness* harness = nullptr;
  LaneController* controller = nullptr;
};

int runOnce(int enemies) {
  auto started = std::chrono::steady_clock::now();
  Swarm swarm(enemies);
  double startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  LaneHarness& h = *swarm.harness;
  while (!h.finished) swarm.world->frame(kFrameSeconds);
  Counters end = h.snapshot();
  std::vector<double> sorted = h.frameMicros;
  std::sort(sorted.begin(), sorted.end());
  std::size_t alive = 0;
  for (const auto& object : swarm.world->objects().objects()) {
    if (!object->isDestroyed() && object->getComponent<LaneEnemy>() != nullptr) ++alive;
  }
  std::printf(
      "{\"mode\": \"bench\", \"engine\": \"lanefire\", \"n\": %d, \"frames\": %d, \"wall_s\": %.6f, "
      "\"us_per_frame\": %.3f, \"frame_us_p50\": %.1f, \"frame_us_p99\": %.1f, \"frame_us_max\": %.1f, "
      "\"kills\": %lld, \"kills_total\": %d, \"score_total\": %lld, \"streak_total\": %d, \"physics_steps\": %lld, "
      "\"shots_fired\": %lld, \"shots_hit\": %lld, \"shots_missed\": %lld, \"enemies_escaped\": %lld, "
      "\"enemies_alive_end\": %lld, \"enemy_objects_end\": %zu, \"peak_rss_kb\": %ld, \"rss_kb_end\": %ld, "
      "\"startup_ms\": %.1f, \"physics_fps\": 60}\n",
      enemies, kMeasuredFrames, h.wallSeconds, h.wallSeconds * 1e6 / kMeasuredFrames, sorted[sorted.size() / 2],
      sorted[static_cast<std::size_t>(static_cast<double>(sorted.size()) * 0.99)], sorted.back(),
      static_cast<long long>(end.kills - h.atWarmup.kills), swarm.controller->killCount,
      static_cast<long long>(swarm.controller->score), swarm.controller->streak,
      static_cast<long long>(end.physicsSteps - h.atWarmup.physicsSteps),
      static_cast<long long>(end.shotsFired - h.atWarmup.shotsFired),
      static_cast<long long>(end.shotsHit - h.atWarmup.shotsHit),
      static_cast<long long>(end.shotsMissed - h.atWarmup.shotsMissed),
      static_cast<long long>(end.enemiesEscaped - h.atWarmup.enemiesEscaped), static_cast<long long>(h.enemiesAlive),
      alive, statusKb("VmHWM"), statusKb("VmRSS"), startupMs);
  return 0;
}

// Microseconds per frame of the warm swarm; the world is built and warmed before the timed loop.
void BM_LaneSwarmFrame(benchmark::State& state) {
  Swarm swarm(static_cast<int>(state.range(0)));
  swarm.harness->endless = true;
  for (int i = 0; i < kWarmupFrames; ++i) swarm.world->frame(kFrameSeconds);
  const std::int32_t killsBefore = swarm.controller->killCount;
  for (auto _ : state) swarm.world->frame(kFrameSeconds);
  // 25 shots a second, each killing one enemy once the lanes are full: about 0.42 a frame.
  state.counters["kills_per_frame"] =
      benchmark::Counter(swarm.controller->killCount - killsBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LaneSwarmFrame)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && argv[1][0] >= '0' && argv[1][0] <= '9') {
    char* end = nullptr;
    long enemies = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || enemies < 0 || enemies > 1000000) {
      std::fprintf(stderr, "usage: %s N   (N enemies, 0 to 1000000)\n", argv[0]);
      return 2;
    }
    return runOnce(static_cast<int>(enemies));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
