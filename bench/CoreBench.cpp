// Costs of the engine core's hot paths: named message dispatch, the tag lookup, a full world frame over
// 10,000 scripted objects, one routine wait and resume, cloning then removing a small template tree, and the
// game's own maths functions next to the C library's.
// Every benchmark builds its scene before the timed loop; only the operation named in its title is timed.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/World.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Receives "Ping"; the message the dispatch benchmark sends.
class PingReceiver : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<PingReceiver>("BenchPingReceiver")
                                               .state("pings", &PingReceiver::pings)
                                               .message("Ping", &PingReceiver::Ping);
    return info;
  }
  void Ping(std::int32_t amount) { pings += amount; }
  std::int32_t pings = 0;
};

// Declares a different message, so dispatch has to look past it.
class PongReceiver : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<PongReceiver>("BenchPongReceiver").message("Pong", &PongReceiver::Pong);
    return info;
  }
  void Pong() { ++pongs; }
  std::int32_t pongs = 0;
};

// Declares no messages at all.
class Bystander : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<Bystander>("BenchBystander").field("weight", &Bystander::weight);
    return info;
  }
  float weight = 1.0f;
};

// The trivial per-frame script of the frame benchmark.
class Ticker : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Ticker>("BenchTicker").state("elapsed", &Ticker::elapsed);
    return info;
  }
  void update() override { elapsed += deltaTime(); }
  float elapsed = 0.0f;
};

// Owns one routine that waits a frame, counts, and waits again, forever.
class Looper : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Looper>("BenchLooper").state("laps", &Looper::laps);
    return info;
  }
  platform::Routine Loop() {
    for (;;) {
      co_await platform::wait(0);
      ++laps;
    }
  }
  std::int32_t laps = 0;
};

// The root behaviour of the cloned template; `muzzle` points at a child, so the clone must remap it.
class Turret : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Turret>("BenchTurret")
                                               .field("fireRate", &Turret::fireRate)
                                               .field("ammo", &Turret::ammo)
                                               .field("armed", &Turret::armed)
                                               .field("muzzle", &Turret::muzzle);
    return info;
  }
  float fireRate = 2.5f;
  std::int32_t ammo = 30;
  bool armed = true;
  platform::Ref<platform::Transform> muzzle;
};

// The child behaviour of the cloned template.
class Spinner : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<Spinner>("BenchSpinner").field("speed", &Spinner::speed).field("axis", &Spinner::axis);
    return info;
  }
  float speed = 90.0f;
  platform::Vec3 axis{0.0f, 1.0f, 0.0f};
};

// One object carrying the three behaviours of the dispatch benchmarks, the receiver in the middle.
platform::GameObject& makeMessageTarget(platform::ObjectRegistry& registry) {
  platform::GameObject& object = registry.createObject("Target");
  object.addComponent<Bystander>();
  object.addComponent<PingReceiver>();
  object.addComponent<PongReceiver>();
  registry.wake(object);
  return object;
}

void BM_SendByName(benchmark::State& state) {
  platform::Log log;
  platform::ObjectRegistry registry(log);
  platform::GameObject& target = makeMessageTarget(registry);
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::send(target, "Ping", 1));
  }
  if (target.getComponent<PingReceiver>()->pings != static_cast<std::int32_t>(state.iterations()) ||
      log.count(platform::LogLevel::Error) != 0) {
    state.SkipWithError("Ping was not delivered once per send");
  }
}
BENCHMARK(BM_SendByName);

void BM_SendById(benchmark::State& state) {
  platform::Log log;
  platform::ObjectRegistry registry(log);
  platform::GameObject& target = makeMessageTarget(registry);
  const platform::MessageId ping = platform::findMessage("Ping");
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::send(target, ping, 1));
  }
  if (target.getComponent<PingReceiver>()->pings != static_cast<std::int32_t>(state.iterations()) ||
      log.count(platform::LogLevel::Error) != 0) {
    state.SkipWithError("Ping was not delivered once per send");
  }
}
BENCHMARK(BM_SendById);

// 10,000 objects over a handful of tags, with one active "Target" three quarters of the way in. With
// range(0) > 0, that many inactive "Target" objects come before it, so the lookup has to skip them.
void BM_FindWithTag(benchmark::State& state) {
  const auto inactiveFirst = static_cast<int>(state.range(0));
  platform::Log log;
  platform::ObjectRegistry registry(log);
  const char* const tags[] = {"Untagged", "Enemy", "Bullet", "Pickup", "Wall", "Player", "Finish"};
  constexpr int kObjects = 10'000;
  platform::GameObject* wanted = nullptr;
  for (int i = 0; i < kObjects; ++i) {
    platform::GameObject& object = registry.createObject("Object" + std::to_string(i));
    if (i < inactiveFirst) {
      object.setTag("Target");
      object.setActive(false);
    } else if (i == kObjects * 3 / 4) {
      object.setTag("Target");
      wanted = &object;
    } else {
      object.setTag(tags[i % 7]);
    }
    registry.wake(object);
  }
  const std::string_view tag = "Target";
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.findWithTag(tag));
  }
  if (registry.findWithTag(tag) != wanted) state.SkipWithError("findWithTag found the wrong object");
}
BENCHMARK(BM_FindWithTag)->Arg(0)->Arg(100);

// A full frame of a world of 10,000 objects, each with one Ticker. The first frame (which runs every
// start()) is left out of the timing.
void BM_Frame10k(benchmark::State& state) {
  platform::Log log;
  platform::TypeRegistry types;
  types.add<Ticker>();
  platform::World world(log, types, "/nonexistent-lanefire-data");
  constexpr int kObjects = 10'000;
  std::vector<Ticker*> tickers;
  tickers.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    platform::GameObject& object = world.objects().createObject("Ticker" + std::to_string(i));
    tickers.push_back(&object.addComponent<Ticker>());
    world.objects().wake(object);
  }
  world.frame(kFrameSeconds);
  for (auto _ : state) {
    world.frame(kFrameSeconds);
  }
  benchmark::DoNotOptimize(tickers.back()->elapsed);
  if (tickers.front()->elapsed <= 0.0f || tickers.back()->elapsed != tickers.front()->elapsed) {
    state.SkipWithError("not every Ticker was updated");
  }
  state.counters["per_object"] =
      benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10k)->Unit(benchmark::kMicrosecond);

// 1,000 routines, one per object, each resuming every frame. One iteration is one routine phase; the
// per_resume counter is the cost of one wait and its resume.
void BM_RoutineWaitResume(benchmark::State& state) {
  platform::Log log;
  platform::ObjectRegistry registry(log);
  constexpr int kRoutines = 1'000;
  std::vector<Looper*> loopers;
  loopers.reserve(kRoutines);
  for (int i = 0; i < kRoutines; ++i) {
    platform::GameObject& object = registry.createObject("Looper" + std::to_string(i));
    Looper& looper = object.addComponent<Looper>();
    registry.wake(object);
    looper.startRoutine(looper.Loop());
    loopers.push_back(&looper);
  }
  for (auto _ : state) {
    registry.clock().beginFrame(kFrameSeconds);
    registry.routines().resumeDue();
  }
  const auto laps = static_cast<std::int64_t>(state.iterations());
  if (loopers.front()->laps != laps || loopers.back()->laps != laps) {
    state.SkipWithError("a routine missed a frame");
  }
  state.counters["per_resume"] =
      benchmark::Counter(kRoutines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineWaitResume)->Unit(benchmark::kMicrosecond);

// Clones a three-object template (Turret root, a Barrel child with a Spinner, a Muzzle under the barrel
// that the Turret references) into a scene, destroys it and runs the end of the frame that removes it.
// range(0) is the number of other scripted objects already in the scene, which removal may have to scan.
void BM_CloneAndDestroy(benchmark::State& state) {
  const auto background = static_cast<int>(state.range(0));
  platform::Log log;
  platform::ObjectRegistry library(log);
  platform::GameObject& root = library.createObject("Turret");
  platform::GameObject& barrel = library.createObject("Barrel", &root.transform());
  platform::GameObject& muzzle = library.createObject("Muzzle", &barrel.transform());
  Turret& turret = root.addComponent<Turret>();
  turret.ammo = 12;
  turret.muzzle = &muzzle.transform();
  barrel.addComponent<Spinner>().speed = 180.0f;

  platform::ObjectRegistry scene(log);
  for (int i = 0; i < background; ++i) {
    platform::GameObject& object = scene.createObject("Background" + std::to_string(i));
    object.addComponent<Ticker>();
    scene.wake(object);
  }
  // As in a running game, the background has been through its start phase.
  scene.runStart();

  // The copy's reference must land on the copy's muzzle, not the template's.
  {
    platform::GameObject& copy = scene.instantiate(root);
    platform::Transform* copiedMuzzle = copy.getComponent<Turret>()->muzzle.get();
    const bool remapped = copiedMuzzle != nullptr && &copiedMuzzle->gameObject() != &muzzle &&
                          copiedMuzzle->gameObject().name() == "Muzzle" && copiedMuzzle->parent() != nullptr &&
                          copiedMuzzle->parent()->parent() == &copy.transform();
    scene.destroy(copy);
    scene.endFrame();
    if (!remapped) {
      state.SkipWithError("the clone's muzzle reference was not moved to the copy");
      return;
    }
  }

  for (auto _ : state) {
    platform::GameObject& copy = scene.instantiate(root);
    benchmark::DoNotOptimize(&copy);
    scene.destroy(copy);
    scene.endFrame();
  }
  if (scene.objects().size() != static_cast<std::size_t>(background)) state.SkipWithError("clones were left behind");
}
BENCHMARK(BM_CloneAndDestroy)->Arg(0)->Arg(10'000);

// One call of a maths function, averaged over 1,024 arguments of the sizes the game passes (angles within a
// few turns, ratios of either sign). range(0) is 0 for the game's own function (src/platform/core/
// MathFunctions.cpp), 1 for the C library's, found behind ours with dlsym.
template <typename Fn>
Fn mathFunction(const benchmark::State& state, Fn ours, const char* name) {
  return state.range(0) == 0 ? ours : reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

std::vector<float> mathArguments(float low, float high) {
  std::vector<float> values(1024);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A fixed scatter over [low, high]: the golden ratio's multiples modulo 1.
    double unit = static_cast<double>(i) * 0.6180339887498949;
    values[i] = low + (high - low) * static_cast<float>(unit - static_cast<double>(static_cast<long>(unit)));
  }
  return values;
}

template <float (*Ours)(float)>
void mathUnary(benchmark::State& state, const char* name, float low, float high) {
  auto function = mathFunction(state, Ours, name);
  const std::vector<float> values = mathArguments(low, high);
  for (auto _ : state) {
    float sum = 0.0f;
    for (float value : values) sum += function(value);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetLabel(state.range(0) == 0 ? "ours" : "libm");
}

void BM_Sinf(benchmark::State& state) { mathUnary<sinf>(state, "sinf", -20.0f, 20.0f); }
void BM_Cosf(benchmark::State& state) { mathUnary<cosf>(state, "cosf", -20.0f, 20.0f); }
void BM_Tanf(benchmark::State& state) { mathUnary<tanf>(state, "tanf", -1.5f, 1.5f); }
void BM_Asinf(benchmark::State& state) { mathUnary<asinf>(state, "asinf", -1.0f, 1.0f); }
void BM_Acosf(benchmark::State& state) { mathUnary<acosf>(state, "acosf", -1.0f, 1.0f); }
BENCHMARK(BM_Sinf)->Arg(0)->Arg(1);
BENCHMARK(BM_Cosf)->Arg(0)->Arg(1);
BENCHMARK(BM_Tanf)->Arg(0)->Arg(1);
BENCHMARK(BM_Asinf)->Arg(0)->Arg(1);
BENCHMARK(BM_Acosf)->Arg(0)->Arg(1);

void BM_Sincosf(benchmark::State& state) {
  auto function = mathFunction(state, sincosf, "sincosf");
  const std::vector<float> values = mathArguments(-20.0f, 20.0f);
  for (auto _ : state) {
    float sum = 0.0f;
    for (float value : values) {
      float s = 0.0f;
      float c = 0.0f;
      function(value, &s, &c);
      sum += s + c;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetLabel(state.range(0) == 0 ? "ours" : "libm");
}
BENCHMARK(BM_Sincosf)->Arg(0)->Arg(1);

void BM_Atan2f(benchmark::State& state) {
  auto function = mathFunction(state, atan2f, "atan2f");
  const std::vector<float> ys = mathArguments(-5.0f, 5.0f);
  const std::vector<float> xs = mathArguments(-3.0f, 7.0f);
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < ys.size(); ++i) sum += function(ys[i], xs[(i * 7) % xs.size()]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ys.size()));
  state.SetLabel(state.range(0) == 0 ? "ours" : "libm");
}
BENCHMARK(BM_Atan2f)->Arg(0)->Arg(1);

void BM_Sin(benchmark::State& state) {
  auto function = mathFunction(state, static_cast<double (*)(double)>(sin), "sin");
  const std::vector<float> values = mathArguments(-20.0f, 20.0f);
  for (auto _ : state) {
    double sum = 0.0;
    for (float value : values) sum += function(value);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetLabel(state.range(0) == 0 ? "ours" : "libm");
}
BENCHMARK(BM_Sin)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
