// The "lane swarm N" workload on the engine: N enemies walking down five lanes, volleys of shots flying up
// them, trigger contacts between the two, calls by name to a controller, cloning and deferred removal. Built
// from engine objects the way the game's behaviours are: a scene and templates in data files, behaviours
// with their tables, the controller found by tag and reached with platform::send, clones made with
// instantiate and removed with destroy. The physics step is 1/60 s, one per frame.
//
//   LaneSwarmBench N         one run of 60 warm-up and 600 measured frames; prints one JSON line
//   LaneSwarmBench --limit N     the same run from plain arrays (LaneLimit), the same JSON line with
//                                "engine": "limit" and the same check counters
//   LaneSwarmBench --vs-limit N  engine and limit in five interleaved rounds; one JSON line with n, engine_us,
//                                limit_us (medians) and ratio (the median of the rounds' ratios)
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
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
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

// The workload's random sequence: a 32-bit LCG with its constants, exactly reproducible, so the engine, the
// limit and the floor place and replace enemies alike.
struct LaneRandom {
  std::uint32_t state = kSeed;
  std::uint32_t nextU32() {
    state = state * 1664525u + 1013904223u;
    return state;
  }
  int lane() { return static_cast<int>((nextU32() >> 16) % 5); }
  double unit() { return static_cast<double>(nextU32() >> 8) / 16777216.0; }
};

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

  LaneRandom random;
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

  void awake() override {
    for (int i = 0; i < enemies; ++i) {
      int l = random.lane();
      auto z = static_cast<float>(random.unit() * kLaneLength);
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
  void respawnEnemy() { addEnemy(random.lane(), kLaneLength); }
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

// What one run of 600 measured frames shows: its timings and the workload's check counters.
struct RunResult {
  int n = 0;
  double wallSeconds = 0.0;
  std::vector<double> frameMicros;  // sorted
  double startupMs = 0.0;
  long long kills = 0;
  long long killsTotal = 0;
  long long scoreTotal = 0;
  long long streakTotal = 0;
  long long physicsSteps = 0;
  long long shotsFired = 0;
  long long shotsHit = 0;
  long long shotsMissed = 0;
  long long enemiesEscaped = 0;
  long long enemiesAliveEnd = 0;
  long long enemyObjectsEnd = 0;

  double microsPerFrame() const { return wallSeconds * 1e6 / kMeasuredFrames; }
  auto counters() const {
    return std::make_tuple(kills, killsTotal, scoreTotal, streakTotal, physicsSteps, shotsFired, shotsHit, shotsMissed,
                           enemiesEscaped, enemiesAliveEnd, enemyObjectsEnd);
  }
};

RunResult runEngine(int enemies) {
  auto started = std::chrono::steady_clock::now();
  Swarm swarm(enemies);
  RunResult r;
  r.n = enemies;
  r.startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  LaneHarness& h = *swarm.harness;
  while (!h.finished) swarm.world->frame(kFrameSeconds);
  Counters end = h.snapshot();
  r.wallSeconds = h.wallSeconds;
  r.frameMicros = h.frameMicros;
  std::sort(r.frameMicros.begin(), r.frameMicros.end());
  for (const auto& object : swarm.world->objects().objects()) {
    if (!object->isDestroyed() && object->getComponent<LaneEnemy>() != nullptr) ++r.enemyObjectsEnd;
  }
  r.kills = end.kills - h.atWarmup.kills;
  r.killsTotal = swarm.controller->killCount;
  r.scoreTotal = swarm.controller->score;
  r.streakTotal = swarm.controller->streak;
  r.physicsSteps = end.physicsSteps - h.atWarmup.physicsSteps;
  r.shotsFired = end.shotsFired - h.atWarmup.shotsFired;
  r.shotsHit = end.shotsHit - h.atWarmup.shotsHit;
  r.shotsMissed = end.shotsMissed - h.atWarmup.shotsMissed;
  r.enemiesEscaped = end.enemiesEscaped - h.atWarmup.enemiesEscaped;
  r.enemiesAliveEnd = h.enemiesAlive;
  return r;
}

// The same workload from plain arrays, as fast as plain C++ makes it: the bound the engine is measured
// against. Each lane keeps its enemies' z and creation numbers in arrays sorted by z (they all walk at one
// speed, so the order holds, and a newcomer at the far end sorts last); every frame moves them all, and each
// shot binary-searches the enemies within its reach. It keeps every rule of the engine's run that decides
// the counters: the step looks at the positions the last update left; a shot kills the enemy of the lowest
// creation number it overlaps, and the kills go in the order of the pairs' creation numbers (the engine's
// contact order), each drawing its replacement's lane; the escaped go in creation order; what is made in a
// frame first moves in the next.
class LaneLimit {
 public:
  explicit LaneLimit(int enemies) : enemies_(enemies) {}

  RunResult run() {
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < enemies_; ++i) {
      int l = random_.lane();
      auto z = static_cast<float>(random_.unit() * kLaneLength);
      addEnemy(l, z);
    }
    // Scene objects are all made before the first frame: one sort puts each lane in order.
    for (Lane& lane : lanes_) {
      std::vector<std::size_t> order(lane.z.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lane.z[a] < lane.z[b]; });
      std::vector<float> z(order.size());
      std::vector<std::uint32_t> id(order.size());
      for (std::size_t i = 0; i < order.size(); ++i) {
        z[i] = lane.z[order[i]];
        id[i] = lane.id[order[i]];
      }
      lane.z = std::move(z);
      lane.id = std::move(id);
    }
    RunResult r;
    r.n = enemies_;
    r.startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Totals atWarmup;
    std::chrono::steady_clock::time_point t0, last;
    for (int frame = 0;; ++frame) {
      std::array<std::size_t, 5> movers{};
      for (int l = 0; l < 5; ++l) movers[l] = lanes_[l].z.size() - lanes_[l].begin;
      step(movers);
      ++totals_.physicsSteps;
      auto now = std::chrono::steady_clock::now();
      if (frame > kWarmupFrames) r.frameMicros.push_back(std::chrono::duration<double, std::micro>(now - last).count());
      last = now;
      if (frame == kWarmupFrames) {
        t0 = now;
        atWarmup = totals_;
      } else if (frame == kWarmupFrames + kMeasuredFrames) {
        r.wallSeconds = std::chrono::duration<double>(now - t0).count();
        update(movers);
        break;
      }
      while (gameTime_ + 1e-9 >= nextVolley_) {
        fireVolley();
        nextVolley_ += kVolleyPeriod;
      }
      gameTime_ += deltaTime_;
      update(movers);
    }
    std::sort(r.frameMicros.begin(), r.frameMicros.end());
    r.kills = totals_.kills - atWarmup.kills;
    r.killsTotal = totals_.kills;
    r.scoreTotal = score_;
    r.streakTotal = streak_;
    r.physicsSteps = totals_.physicsSteps - atWarmup.physicsSteps;
    r.shotsFired = totals_.shotsFired - atWarmup.shotsFired;
    r.shotsHit = totals_.shotsHit - atWarmup.shotsHit;
    r.shotsMissed = totals_.shotsMissed - atWarmup.shotsMissed;
    r.enemiesEscaped = totals_.enemiesEscaped - atWarmup.enemiesEscaped;
    r.enemiesAliveEnd = enemiesAlive_;
    for (const Lane& lane : lanes_) r.enemyObjectsEnd += static_cast<long long>(lane.z.size() - lane.begin);
    return r;
  }

 private:
  struct Lane {
    // Enemies from `begin` on, sorted by z; the escaped leave at the front.
    std::vector<float> z;
    std::vector<std::uint32_t> id;
    std::size_t begin = 0;
    // Shots, oldest (farthest) first.
    std::vector<float> shotZ;
    std::vector<std::uint32_t> shotId;
  };
  struct Totals {
    long long kills = 0;
    long long physicsSteps = 0;
    long long shotsFired = 0;
    long long shotsHit = 0;
    long long shotsMissed = 0;
    long long enemiesEscaped = 0;
  };
  struct Hit {
    std::uint64_t key;
    int lane;
    std::size_t shot;
    std::size_t enemy;
  };
  static constexpr std::uint32_t kGone = ~std::uint32_t{0};
  // The box's half length along the lane and the sphere's radius.
  static constexpr float kReach = 0.5f + 0.2f;

  void addEnemy(int l, float z) {
    lanes_[l].z.push_back(z);
    lanes_[l].id.push_back(nextId_++);
    ++enemiesAlive_;
  }
  void fireVolley() {
    for (Lane& lane : lanes_) {
      lane.shotZ.push_back(0.0f);
      lane.shotId.push_back(nextId_++);
    }
    totals_.shotsFired += 5;
    ++volleysThisFrame_;
  }

  // The physics step: the first contact of every shot, delivered in contact order.
  void step(std::array<std::size_t, 5>& movers) {
    hits_.clear();
    for (int l = 0; l < 5; ++l) {
      Lane& lane = lanes_[l];
      const float* z = lane.z.data();
      const std::size_t end = lane.z.size();
      for (std::size_t s = 0; s < lane.shotZ.size(); ++s) {
        const float zs = lane.shotZ[s];
        std::size_t lo = lane.begin;
        std::size_t count = end - lo;
        while (count > 0) {
          std::size_t half = count / 2;
          if (z[lo + half] - zs <= -kReach) {
            lo += half + 1;
            count -= half + 1;
          } else {
            count = half;
          }
        }
        std::size_t best = end;
        for (std::size_t e = lo; e < end && z[e] - zs < kReach; ++e) {
          if (best == end || lane.id[e] < lane.id[best]) best = e;
        }
        if (best == end) continue;
        const std::uint32_t a = std::min(lane.id[best], lane.shotId[s]);
        const std::uint32_t b = std::max(lane.id[best], lane.shotId[s]);
        hits_.push_back({static_cast<std::uint64_t>(a) << 32 | b, l, s, best});
      }
    }
    if (hits_.empty()) return;
    std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) { return x.key < y.key; });
    for (const Hit& hit : hits_) {
      Lane& where = lanes_[hit.lane];
      where.id[hit.enemy] = kGone;
      where.shotId[hit.shot] = kGone;
      score_ += 10 * streak_;
      ++streak_;
      ++totals_.kills;
      ++totals_.shotsHit;
      --enemiesAlive_;
      --movers[hit.lane];
      addEnemy(random_.lane(), kLaneLength);
    }
    for (Lane& lane : lanes_) {
      std::size_t write = lane.begin;
      for (std::size_t read = lane.begin; read < lane.z.size(); ++read) {
        if (lane.id[read] == kGone) continue;
        lane.z[write] = lane.z[read];
        lane.id[write++] = lane.id[read];
      }
      lane.z.resize(write);
      lane.id.resize(write);
      std::size_t shots = 0;
      for (std::size_t read = 0; read < lane.shotZ.size(); ++read) {
        if (lane.shotId[read] == kGone) continue;
        lane.shotZ[shots] = lane.shotZ[read];
        lane.shotId[shots++] = lane.shotId[read];
      }
      lane.shotZ.resize(shots);
      lane.shotId.resize(shots);
    }
  }

  // The update: every enemy and shot made before this frame moves; the escaped and the missed go.
  void update(const std::array<std::size_t, 5>& movers) {
    const float enemyStep = 2.0f * deltaTime_;
    const float shotStep = 10.0f * deltaTime_;
    escaped_.clear();
    for (int l = 0; l < 5; ++l) {
      Lane& lane = lanes_[l];
      float* z = lane.z.data() + lane.begin;
      for (std::size_t i = 0; i < movers[l]; ++i) z[i] -= enemyStep;
      std::size_t out = 0;
      while (out < movers[l] && z[out] < 0.0f) escaped_.push_back(lane.id[lane.begin + out++]);
      lane.begin += out;
      if (lane.begin > 1024 && lane.begin * 2 > lane.z.size()) {
        lane.z.erase(lane.z.begin(), lane.z.begin() + static_cast<std::ptrdiff_t>(lane.begin));
        lane.id.erase(lane.id.begin(), lane.id.begin() + static_cast<std::ptrdiff_t>(lane.begin));
        lane.begin = 0;
      }
      // This frame's volleys are the last shots of each lane; it moves from the next frame on.
      const std::size_t shots = lane.shotZ.size() - volleysThisFrame_;
      std::size_t missed = 0;
      for (std::size_t s = 0; s < shots; ++s) {
        lane.shotZ[s] += shotStep;
        if (lane.shotZ[s] > kLaneLength) ++missed;
      }
      if (missed > 0) {
        // The farthest are the first.
        lane.shotZ.erase(lane.shotZ.begin(), lane.shotZ.begin() + static_cast<std::ptrdiff_t>(missed));
        lane.shotId.erase(lane.shotId.begin(), lane.shotId.begin() + static_cast<std::ptrdiff_t>(missed));
        totals_.shotsMissed += static_cast<long long>(missed);
      }
    }
    volleysThisFrame_ = 0;
    std::sort(escaped_.begin(), escaped_.end());
    for (std::size_t i = 0; i < escaped_.size(); ++i) {
      --enemiesAlive_;
      ++totals_.enemiesEscaped;
      addEnemy(random_.lane(), kLaneLength);
    }
  }

  int enemies_;
  std::array<Lane, 5> lanes_;
  std::vector<Hit> hits_;
  std::vector<std::uint32_t> escaped_;
  LaneRandom random_;
  std::uint32_t nextId_ = 0;
  // The engine's frame time: whole nanoseconds, then a float.
  float deltaTime_ = static_cast<float>(static_cast<double>(std::llround(kFrameSeconds * 1e9)) / 1e9);
  double gameTime_ = 0.0;
  double nextVolley_ = 0.0;
  std::size_t volleysThisFrame_ = 0;
  long long enemiesAlive_ = 0;
  long long score_ = 0;
  long long streak_ = 0;
  Totals totals_;
};

void printRun(const char* engine, const RunResult& r) {
  const std::vector<double>& sorted = r.frameMicros;
  std::printf(
      "{\"mode\": \"bench\", \"engine\": \"%s\", \"n\": %d, \"frames\": %d, \"wall_s\": %.6f, "
      "\"us_per_frame\": %.3f, \"frame_us_p50\": %.1f, \"frame_us_p99\": %.1f, \"frame_us_max\": %.1f, "
      "\"kills\": %lld, \"kills_total\": %lld, \"score_total\": %lld, \"streak_total\": %lld, \"physics_steps\": %lld, "
      "\"shots_fired\": %lld, \"shots_hit\": %lld, \"shots_missed\": %lld, \"enemies_escaped\": %lld, "
      "\"enemies_alive_end\": %lld, \"enemy_objects_end\": %lld, \"peak_rss_kb\": %ld, \"rss_kb_end\": %ld, "
      "\"startup_ms\": %.1f, \"physics_fps\": 60}\n",
      engine, r.n, kMeasuredFrames, r.wallSeconds, r.microsPerFrame(), sorted[sorted.size() / 2],
      sorted[static_cast<std::size_t>(static_cast<double>(sorted.size()) * 0.99)], sorted.back(), r.kills, r.killsTotal,
      r.scoreTotal, r.streakTotal, r.physicsSteps, r.shotsFired, r.shotsHit, r.shotsMissed, r.enemiesEscaped,
      r.enemiesAliveEnd, r.enemyObjectsEnd, statusKb("VmHWM"), statusKb("VmRSS"), r.startupMs);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// Engine and limit in five rounds, taking turns at going first so that a drift of the machine falls on both.
int runVersusLimit(int enemies) {
  constexpr int kRounds = 5;
  std::vector<double> engineUs, limitUs, ratios;
  bool same = true;
  for (int round = 0; round < kRounds; ++round) {
    RunResult engine, limit;
    if (round % 2 == 0) {
      engine = runEngine(enemies);
      limit = LaneLimit(enemies).run();
    } else {
      limit = LaneLimit(enemies).run();
      engine = runEngine(enemies);
    }
    same = same && engine.counters() == limit.counters();
    engineUs.push_back(engine.microsPerFrame());
    limitUs.push_back(limit.microsPerFrame());
    ratios.push_back(engine.microsPerFrame() / limit.microsPerFrame());
  }
  std::printf(
      "{\"mode\": \"vs-limit\", \"n\": %d, \"rounds\": %d, \"engine_us\": %.3f, \"limit_us\": %.3f, \"ratio\": %.2f, "
      "\"counters_match\": %s}\n",
      enemies, kRounds, median(engineUs), median(limitUs), median(ratios), same ? "true" : "false");
  if (!same) std::fprintf(stderr, "LaneSwarmBench: the engine and the limit did different work\n");
  return same ? 0 : 1;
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

// The floor under any engine that keeps each enemy as an object of its own, as the game's behaviours need:
// every frame each enemy's update moves its own transform, and a broadphase needs each moved box. Here that
// is all there is (no shots, contacts, messages, cloning or removal), with objects, transforms and boxes in
// arrays in pass order, the best case for the cache. The engine's frame cannot cost less than this, so this
// case's time over the limit's is the least ratio the engine can reach.
//   how 0: the update through the base class, as an engine calls every behaviour
//   how 1: the update called on the enemy's own type, as a per-type pass would (the call inlined)
//   how 2: the per-type pass, then each enemy's box written from its transform
// Position and rotation, as the engine's transform keeps them hot: the moves stride as they would there.
struct FloorTransform {
  platform::Vec3 position{0.0f};
  platform::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
struct FloorBox {
  platform::Vec3 min{0.0f};
  platform::Vec3 max{0.0f};
};
class FloorBehaviour {
 public:
  virtual ~FloorBehaviour() = default;
  virtual void update(float deltaTime) = 0;
  FloorTransform* transform = nullptr;
};
class FloorEnemy final : public FloorBehaviour {
 public:
  void update(float deltaTime) override { transform->position.z -= speed * deltaTime; }
  float speed = 2.0f;
};

void BM_ObjectFloor(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::int64_t how = state.range(1);
  std::vector<FloorTransform> transforms(n);
  std::vector<FloorEnemy> enemies(n);
  std::vector<FloorBehaviour*> behaviours(n);
  std::vector<FloorBox> boxes(n);
  LaneRandom random;
  for (std::size_t i = 0; i < n; ++i) {
    const auto lane = static_cast<float>(random.lane());
    const auto z = static_cast<float>(random.unit() * kLaneLength);
    transforms[i].position = platform::Vec3(-4.0f + 2.0f * lane, 0.0f, z);
    enemies[i].transform = &transforms[i];
    behaviours[i] = &enemies[i];
  }
  const auto deltaTime = static_cast<float>(kFrameSeconds);
  const platform::Vec3 half(0.5f);
  for (auto _ : state) {
    if (how == 0) {
      for (FloorBehaviour* behaviour : behaviours) behaviour->update(deltaTime);
    } else {
      for (FloorEnemy& enemy : enemies) enemy.update(deltaTime);
    }
    if (how == 2) {
      for (std::size_t i = 0; i < n; ++i) boxes[i] = {transforms[i].position - half, transforms[i].position + half};
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(boxes.data());
}
BENCHMARK(BM_ObjectFloor)
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1, 2}})
    ->ArgNames({"n", "how"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // LaneSwarmBench N | --limit N | --vs-limit N
  const bool limit = argc == 3 && std::strcmp(argv[1], "--limit") == 0;
  const bool versus = argc == 3 && std::strcmp(argv[1], "--vs-limit") == 0;
  const char* count = limit || versus ? argv[2] : argc == 2 ? argv[1] : nullptr;
  if (count != nullptr && (limit || versus || (count[0] >= '0' && count[0] <= '9'))) {
    char* end = nullptr;
    long enemies = std::strtol(count, &end, 10);
    if (end == count || *end != '\0' || enemies < 0 || enemies > 1000000) {
      std::fprintf(stderr, "usage: %s [--limit | --vs-limit] N   (N enemies, 0 to 1000000)\n", argv[0]);
      return 2;
    }
    const int n = static_cast<int>(enemies);
    if (versus) return runVersusLimit(n);
    if (limit) {
      printRun("limit", LaneLimit(n).run());
    } else {
      printRun("lanefire", runEngine(n));
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
